/*
 * Sends MoPub requests whose keywords are rebuilt for every load, so a reused banner does not
 * repeat old parameters. The first load makes the view and later ones refresh it.
 */
#include "ads/networks/QZAdAdapterMoPub.h"

#include "ads/banner/QZAdManager.h"

#include "platform/core/Format.h"

QZAdAdapterMoPub::QZAdAdapterMoPub(std::weak_ptr<QZAdAdapterDelegate> delegate, int sequenceCount,
                                   bool firstInSequence)
    : QZNetworkAdAdapter(std::move(delegate)), sequenceCount_(sequenceCount), first_(firstInSequence) {
    setPassesErrors(false);
}

// Call it once per request, because it uses up first_. An adapter made with true and a count of 3
// sends qzmopubfirst 1 and qzseqcount 3, then 0 and 3 on its next load. A load without a unit id
// returns before this call and leaves the mark in place.
std::string QZAdAdapterMoPub::keywords() {
    platform::Dictionary params = QZAdManager::getAdRequestParams();
    params.set("qzmopubfirst", platform::format("%d", first_ ? 1 : 0));
    first_ = false;
    params.set("qzseqcount", platform::format("%d", sequenceCount_));
    return QZAdManager::getKeywordsWithParams(params);
}

bool QZAdAdapterMoPub::loadNewAd() {
    auto unit = QZAdManager::getAdsSiteId("mopub_id");
    if (!unit)
        return false;
    if (!banner()) {
        const auto& view = makeBanner("mopub", baseBannerRect());
        view->setOption("adUnitId", *unit);
        view->setOption("keywords", keywords());
        view->setOption("ignoresAutorefresh", "YES");
        view->setOption("presentingViewController", rootControllerName());
        view->loadAd();
        return true;
    }
    banner()->setOption("keywords", keywords());
    banner()->setOption("refreshAd", "");
    banner()->loadAd();
    return true;
}
