#pragma once

// The ad mediation's process-wide state, in one place so that tests can put it back: the shared
// controllers and what the class-level entry points were asked.

#include <memory>

class QZInterstitialAdsController;
class QZPremiumAdManager;

class AdsGlobals {
public:
    static AdsGlobals& shared();
    // Test-only: no shared controllers, nothing recorded.
    static void resetForTesting();

    std::shared_ptr<QZInterstitialAdsController> interstitialController;
    std::shared_ptr<QZPremiumAdManager> premiumAdManager;
    // QZConvTracker::start calls.
    int convTrackerStartCount = 0;
    // QZVannicAdManager::initAds calls.
    int adNetworkIdsHandedCount = 0;
};
