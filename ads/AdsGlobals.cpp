/*
 * Builds the process-wide ad state on first use and resets it by assigning into the same instance,
 * so references handed out earlier stay valid.
 */
#include "ads/AdsGlobals.h"

#include "ads/networks/QZAdAdapterNexage.h"
#include "ads/networks/QZInterstitialAdsChartBoost.h"
#include "ads/interstitial/QZInterstitialAdsController.h"
#include "ads/networks/QZInterstitialAdsMMedia.h"
#include "ads/premium/QZPremiumAdManager.h"

#include "platform/ads/AdNetworkBanner.h"

AdsGlobals& AdsGlobals::shared() {
    static auto* globals = new AdsGlobals();
    return *globals;
}

void AdsGlobals::resetForTesting() {
    shared() = AdsGlobals();
}
