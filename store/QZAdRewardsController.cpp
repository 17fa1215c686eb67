/*
 * Drives one rewarded-video placement of the current ad service and turns its answers into
 * notifications. displayLoadedAd() records in shown_ whether the service showed the video, and
 * adDismissed() relies on that flag to close it and post once per showing.
 */
#include "store/QZAdRewardsController.h"

#include "store/StoreGlobals.h"

#include "platform/ads/AdService.h"
#include "platform/foundation/NotificationCenter.h"

#include <strings.h>

std::shared_ptr<QZAdRewardsController> QZAdRewardsController::sharedController() {
    auto& shared = StoreGlobals::shared().adRewardsController;
    if (!shared)
        shared = std::make_shared<QZAdRewardsController>();
    return shared;
}

bool QZAdRewardsController::isAdRewardsPack(const std::string& packId) {
    // The whole id must match: "hyprmx" is accepted, "HyprMX2" is not.
    for (const char* provider : {"SupersonicAds", "HyprMX", "SponsorPay", "FlurryClips"})
        if (strcasecmp(packId.c_str(), provider) == 0)
            return true;
    return false;
}

bool QZAdRewardsController::isAdReady() const {
    return platform::AdService::current()->isReady(platform::AdKind::rewardedVideo, kPlacement);
}

bool QZAdRewardsController::displayLoadedAd(const std::shared_ptr<platform::Object>& parent) {
    // Counted before the readiness test, so refused requests count too.
    ++displayRequestCount_;
    if (!isAdReady())
        return false;
    parent_ = parent;
    shown_ = platform::AdService::current()->show(platform::AdKind::rewardedVideo, kPlacement, false).shown;
    return shown_;
}

void QZAdRewardsController::adStateChanged() {
    platform::NotificationCenter::defaultCenter().post(kStateChangeNotification, shared_from_this());
}

void QZAdRewardsController::adDismissed() {
    if (!shown_)
        return;
    // Cleared before the close and the post, so an observer calling adDismissed() again finds
    // nothing to close.
    shown_ = false;
    platform::AdService::current()->close(platform::AdKind::rewardedVideo, kPlacement);
    platform::NotificationCenter::defaultCenter().post(kAdDismissedNotification, shared_from_this());
}
