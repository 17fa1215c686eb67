/*
 * Runs one MoPub interstitial through load, display and release. requestNewAd takes the shared
 * object for the ad unit, isAdReady and displayAd work on it, and interstitialClosed gives it up
 * in two steps, the second of them delayed.
 */
#include "ads/networks/QZInterstitialAdsMoPub.h"

#include "ads/banner/QZAdManager.h"

#include "platform/foundation/threads/RunLoop.h"

namespace {
constexpr const char* kNetwork = "mopub_interstitial";
constexpr double kReleaseDelay = 0.2;
} // namespace

bool QZInterstitialAdsMoPub::requestNewAd() {
    const auto unit = QZAdManager::getAdsSiteId("mopub_interstitial_id");
    if (!unit)
        return false;
    setInterstitial(platform::AdNetworkInterstitial::shared(kNetwork, *unit));
    interstitial()->setOption("keywords", QZAdManager::getKeywordsWithParams(QZAdManager::getAdRequestParams()));
    interstitial()->load();
    return true;
}

bool QZInterstitialAdsMoPub::isAdReady() {
    return interstitial() && interstitial()->isReady();
}

bool QZInterstitialAdsMoPub::displayAd() {
    if (!isAdReady())
        return false;
    interstitial()->present(parentController(), true);
    return true;
}

void QZInterstitialAdsMoPub::interstitialClosed() {
    const auto& ad = interstitial();
    if (!ad)
        return;
    // Needs the interstitial's network and unit, so it comes before the delayed step that lets the
    // interstitial go.
    platform::AdNetworkInterstitial::removeShared(ad->network(), ad->unit());
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kReleaseDelay,
        [this] {
            // Cleared before the report, so whoever handles the dismissal already finds isAdReady
            // false.
            setInterstitial(nullptr);
            reportDismissed();
        },
        "releaseInterstitial");
}
