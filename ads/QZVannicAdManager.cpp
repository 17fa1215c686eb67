#include "ads/QZVannicAdManager.h"

#include "ads/AdsGlobals.h"

void QZVannicAdManager::initAds() {
    ++AdsGlobals::shared().adNetworkIdsHandedCount;
}
