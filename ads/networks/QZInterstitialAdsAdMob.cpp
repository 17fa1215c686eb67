/*
 * Makes a new interstitial object for each request, since one that has been used no longer counts
 * as ready, and presents it over the parent controller.
 */
#include "ads/networks/QZInterstitialAdsAdMob.h"

#include "ads/banner/QZAdManager.h"

namespace {
constexpr const char* kNetwork = "admob_interstitial";
}

bool QZInterstitialAdsAdMob::requestNewAd() {
    const auto unit = QZAdManager::getAdsSiteId("admob_interstitial_id");
    if (!unit)
        return false;
    // Replaces the interstitial held before, so an ad that was loaded but not shown is given up by
    // a new request.
    setInterstitial(platform::AdNetworkInterstitial::create(kNetwork, *unit));
    interstitial()->setOption("request", isChildDirected() ? "tagForChildDirectedTreatment YES" : "plain");
    interstitial()->load();
    return true;
}

bool QZInterstitialAdsAdMob::isAdReady() {
    return interstitial() && interstitial()->isReady() && !interstitial()->hasBeenUsed();
}

bool QZInterstitialAdsAdMob::displayAd() {
    if (!isAdReady())
        return false;
    interstitial()->present(parentController(), true);
    return true;
}
