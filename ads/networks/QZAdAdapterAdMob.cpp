/*
 * Loads an AdMob banner, making the view on the first load and reusing it afterwards; without an
 * "admob_id" it returns false and makes nothing.
 */
#include "ads/networks/QZAdAdapterAdMob.h"

#include "ads/banner/QZAdManager.h"

bool QZAdAdapterAdMob::loadNewAd() {
    auto id = QZAdManager::getAdsSiteId("admob_id");
    if (!id)
        return false;
    if (!banner()) {
        const auto& view = makeBanner("admob", baseBannerRect());
        view->setOption("adSize", isTablet() ? "leaderboard" : "banner");
        view->setOption("rootViewController", rootControllerName());
        view->setOption("adUnitID", *id);
    }
    // Asked before loadAd, so that the tag is in place for this request.
    auto delegate = this->delegate();
    if (delegate && delegate->QZAdRequestIsChildDirected(*this))
        banner()->setOption("tagForChildDirectedTreatment", "YES");
    banner()->loadAd();
    return true;
}
