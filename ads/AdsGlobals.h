#pragma once

// The ad mediation's process-wide state, in one place so that tests can put it back: the shared
// controllers, the network id store and the library's flags.

#include "platform/core/Value.h"

#include <memory>
#include <optional>

class QZAdAdapterNexage;
class QZInterstitialAdsController;
class QZPremiumAdManager;

namespace platform {
class AdNetworkBanner;
}

class AdsGlobals {
public:
    static AdsGlobals& shared();
    // Test-only: no shared controllers, no id store, every flag off.
    static void resetForTesting();

    std::shared_ptr<QZInterstitialAdsController> interstitialController;
    std::shared_ptr<QZPremiumAdManager> premiumAdManager;
    // Network key -> account id; made by the first QZAdManager::setAdsSiteIds.
    std::optional<platform::Dictionary> adsSiteIds;
    bool debugMode = false;
    bool landscapeApp = false;
    bool accelerometerEnabled = false;
    // The one Nexage adapter of the process, and whether its client was started.
    std::shared_ptr<QZAdAdapterNexage> nexageAdapter;
    bool nexageStarted = false;
    // The Adam client's one shared banner view.
    std::shared_ptr<platform::AdNetworkBanner> adamView;
};
