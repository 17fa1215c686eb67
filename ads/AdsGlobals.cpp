#include "ads/AdsGlobals.h"

#include "ads/QZAdAdapterNexage.h"
#include "ads/QZInterstitialAdsChartBoost.h"
#include "ads/QZInterstitialAdsController.h"
#include "ads/QZInterstitialAdsMMedia.h"
#include "ads/QZPremiumAdManager.h"

#include "platform/ads/AdNetworkBanner.h"

AdsGlobals& AdsGlobals::shared() {
    static auto* globals = new AdsGlobals();
    return *globals;
}

void AdsGlobals::resetForTesting() {
    shared() = AdsGlobals();
}
