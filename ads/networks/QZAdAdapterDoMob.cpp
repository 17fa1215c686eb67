/*
 * Makes the Domob banner on the first load and reuses it afterwards, so the ids and the root
 * controller name are set on the view just once. The destructor takes that name out of the view
 * again.
 */
#include "ads/networks/QZAdAdapterDoMob.h"

#include "ads/banner/QZAdManager.h"

QZAdAdapterDoMob::~QZAdAdapterDoMob() {
    if (banner())
        banner()->setOption("rootViewController", "(none)");
}

bool QZAdAdapterDoMob::loadNewAd() {
    auto publisher = QZAdManager::getAdsSiteId("domob_id");
    auto placement = QZAdManager::getAdsSiteId("domob_pos_id");
    if (!publisher || !placement)
        return false;
    if (!banner()) {
        const auto& view = makeBanner("domob", baseBannerRect());
        view->setOption("publisherId", *publisher);
        view->setOption("placementId", *placement);
        view->setOption("autoRefresh", "NO");
        view->setOption("rootViewController", rootControllerName());
    }
    banner()->loadAd();
    return true;
}
