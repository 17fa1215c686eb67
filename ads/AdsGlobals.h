#pragma once

// The ad mediation's process-wide state, in one place so that tests can put it back: the shared
// controllers, the network id store and the library's flags.

#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QZAdAdapterNexage;
class QZInterstitialAdsChartBoost;
class QZInterstitialAdsController;
class QZInterstitialAdsMMedia;
class QZInterstitialAdsProviderBase;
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
    // The two interstitial providers that live for the whole process.
    std::shared_ptr<QZInterstitialAdsChartBoost> chartBoostProvider;
    std::shared_ptr<QZInterstitialAdsMMedia> mmediaProvider;
    // Test-only rows after the interstitial name table's own.
    std::vector<std::pair<std::string, std::function<std::shared_ptr<QZInterstitialAdsProviderBase>()>>>
        testInterstitialProviders;
    std::shared_ptr<QZPremiumAdManager> premiumAdManager;
    // The premium ad's one load of the run was attempted; its in-context event was sent.
    bool premiumLoadedThisRun = false;
    bool premiumEventSent = false;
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
