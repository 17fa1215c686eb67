/*
 * Shows interstitials from the ad service under one fixed placement and tells the delegate to
 * pause and resume around them. adShown_ links the two halves: displayLoadedAd sets it, and
 * adDidClose does nothing without it. A delegate that does not implement
 * QZInterstitialAdsControllerDelegate is passed over silently.
 */
#include "ads/QZInterstitialAdsController.h"

#include "ads/AdsGlobals.h"
#include "ads/QZInterstitialAdsControllerDelegate.h"

#include "platform/ads/AdService.h"

namespace {

constexpr const char* kPlacement = "interstitial";

} // namespace

std::shared_ptr<QZInterstitialAdsController> QZInterstitialAdsController::sharedController() {
    auto& shared = AdsGlobals::shared().interstitialController;
    if (!shared)
        shared = std::make_shared<QZInterstitialAdsController>();
    return shared;
}

bool QZInterstitialAdsController::isAdReady() const {
    return platform::AdService::current()->isReady(platform::AdKind::interstitial, kPlacement);
}

bool QZInterstitialAdsController::displayLoadedAd(const std::shared_ptr<platform::Object>& parent) {
    // Counts requests, including those refused below.
    ++displayRequestCount_;
    if (!parent || !isAdReady())
        return false;
    if (!platform::AdService::current()->show(platform::AdKind::interstitial, kPlacement, false).shown)
        return false;
    adShown_ = true;
    // Keeps the controller alive while the delegate runs, even if the delegate drops the last
    // other reference.
    auto self = shared_from_this();
    if (auto delegate = std::dynamic_pointer_cast<QZInterstitialAdsControllerDelegate>(delegate_.lock()))
        delegate->pauseForQZInterstitialAdDisplay();
    return true;
}

void QZInterstitialAdsController::adDidClose() {
    if (!adShown_)
        return;
    // Cleared before the calls below, so an adDidClose made from inside them returns at once.
    adShown_ = false;
    platform::AdService::current()->close(platform::AdKind::interstitial, kPlacement);
    auto self = shared_from_this();
    if (auto delegate = std::dynamic_pointer_cast<QZInterstitialAdsControllerDelegate>(delegate_.lock()))
        delegate->resumeAfterQZInterstitialAdDisplay();
}
