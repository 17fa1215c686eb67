#include "ads/QZInterstitialAdsController.h"

#include "ads/AdsGlobals.h"

std::shared_ptr<QZInterstitialAdsController> QZInterstitialAdsController::sharedController() {
    auto& shared = AdsGlobals::shared().interstitialController;
    if (!shared)
        shared = std::make_shared<QZInterstitialAdsController>();
    return shared;
}

bool QZInterstitialAdsController::displayLoadedAd(const std::shared_ptr<platform::Object>& parent) {
    (void)parent;
    ++displayRequestCount_;
    return false;
}
