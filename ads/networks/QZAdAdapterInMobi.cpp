/*
 * Configures the InMobi banner once, when it is first made; later loads set the mask again and ask
 * the same view for another ad. Without an id nothing is made or started.
 */
#include "ads/networks/QZAdAdapterInMobi.h"

#include "ads/banner/QZAdManager.h"

bool QZAdAdapterInMobi::loadNewAd() {
    auto id = QZAdManager::getAdsSiteId("inmobi_id");
    if (!id)
        return false;
    if (!banner()) {
        const auto& view = makeBanner("inmobi", baseBannerRect());
        view->setOption("appId", *id);
        view->setOption("adSize", isTablet() ? "11" : "15");
        view->setOption("refreshInterval", "-1");
        view->setOption("refreshAnimation", "none");
    }
    banner()->setOption("deviceIdMask", "0");
    banner()->loadAd();
    return true;
}
