/*
 * Keeps one interstitial for the provider's life and loads it again for each request.
 */
#include "ads/networks/QZInterstitialAdsInMobi.h"

#include "ads/banner/QZAdManager.h"

namespace {
constexpr const char* kNetwork = "inmobi_interstitial";
}

bool QZInterstitialAdsInMobi::requestNewAd() {
    const auto appId = QZAdManager::getAdsSiteId("inmobi_interstitial_id");
    if (!appId)
        return false;
    // A later request still needs an app id to get this far, but a changed id does not reach the
    // interstitial already made.
    if (!interstitial()) {
        setInterstitial(platform::AdNetworkInterstitial::create(kNetwork, *appId));
        interstitial()->setOption("deviceIdMask", "0");
    }
    interstitial()->setOption("request", "new");
    interstitial()->load();
    return true;
}

// Readiness rests on the state alone, so it ends as soon as the interstitial leaves kReady.
bool QZInterstitialAdsInMobi::isAdReady() {
    return interstitial() && interstitial()->state() == platform::AdNetworkInterstitial::kReady;
}

bool QZInterstitialAdsInMobi::displayAd() {
    if (!isAdReady())
        return false;
    interstitial()->present(parentController(), true);
    return true;
}
