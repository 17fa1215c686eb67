/*
 * Shows one premium ad at a time and takes it down again. displayRichMediaAdForPosition records
 * what is shown, expandAd marks the full-screen view as open, and every way of closing ends in
 * closeShownAd, which clears the flags and posts the notification that gives the reason. The last
 * root and position are kept after a close.
 */
#include "ads/QZPremiumAdManager.h"

#include "ads/AdsGlobals.h"
#include "ads/QZPremiumAdsDelegate.h"
#include "sharing/AnimRecording.h"

#include "platform/ads/AdService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

std::shared_ptr<QZPremiumAdManager> QZPremiumAdManager::sharedManager() {
    auto& shared = AdsGlobals::shared().premiumAdManager;
    if (!shared)
        shared = std::make_shared<QZPremiumAdManager>();
    return shared;
}

bool QZPremiumAdManager::closeRichMediaFloaterAdIfShown() {
    return sharedManager()->closeRichMediaFloaterAd();
}

bool QZPremiumAdManager::isThisLastRootController(const std::shared_ptr<platform::Object>& controller) {
    // The root is held weakly, so after its destruction the answer is NO, even for a null
    // controller.
    auto root = sharedManager()->lastRoot_.lock();
    return root && root == controller;
}

bool QZPremiumAdManager::displayRichMediaAdForPosition(
    const std::string& position, const std::shared_ptr<platform::Object>& rootController) {
    ++displayRequestCount_;
    // A controller that is not a QZPremiumAdsDelegate gives null here, and the request is refused.
    auto root = std::dynamic_pointer_cast<QZPremiumAdsDelegate>(rootController);
    auto service = platform::AdService::current();
    if (!root || adShown_ || AnimRecording::sharedRecording()->isRecording() ||
        !service->isReady(platform::AdKind::premium, position))
        return false;
    // The ad's page is told the positions the screen names and its default one.
    pageSearchQueries_ = root->getRichMediaAdHtmlSearchQueries();
    pageDefaultPosition_ = root->getRichMediaAdHtmlDefaultPos();
    const auto shown =
        service->show(platform::AdKind::premium, position, root->isRichMediaFloaterAdPos(position));
    // A refusal at this point leaves the last root, position and time gate untouched; only the
    // request count and the page answers have changed.
    if (!shown.shown)
        return false;
    auto self = shared_from_this();
    adShown_ = true;
    floater_ = shown.floater;
    expanded_ = false;
    position_ = position;
    lastRoot_ = rootController;
    resetRichMediaAdTime();
    root->setLastRichMediaAdPos(position);
    // Comes last, so that the root's handler finds the state complete and may even close the ad
    // from inside the call.
    root->QZPremiumAdManagerWillShowAd(floater_);
    return true;
}

// Callers check adShown_ first. The flags are cleared before the post, so an observer already sees
// no ad and can ask for the next one.
void QZPremiumAdManager::closeShownAd(const char* notification) {
    auto self = shared_from_this();
    platform::AdService::current()->close(platform::AdKind::premium, position_.value_or(""));
    adShown_ = false;
    floater_ = false;
    expanded_ = false;
    platform::NotificationCenter::defaultCenter().post(notification, self);
}

bool QZPremiumAdManager::closeRichMediaFloaterAd() {
    // A full ad answers NO and stays; only dismissAd and removeAds take it down.
    if (!isFloaterShown())
        return false;
    closeShownAd(kRemovedNotification);
    return true;
}

void QZPremiumAdManager::closeRichMediaAdIfNotExpanded() {
    // Only a floater: a full ad paused its screen, which resumes when the user closes the ad.
    if (!expanded_)
        closeRichMediaFloaterAd();
}

void QZPremiumAdManager::expandAd() {
    // A repeated call while expanded posts nothing, so observers hear of one opening once.
    if (!adShown_ || expanded_)
        return;
    expanded_ = true;
    platform::NotificationCenter::defaultCenter().post(kWillShowNotification, shared_from_this());
}

void QZPremiumAdManager::dismissAd() {
    if (adShown_)
        closeShownAd(kDismissedNotification);
}

void QZPremiumAdManager::removeAds() {
    if (adShown_)
        closeShownAd(kRemovedNotification);
}

void QZPremiumAdManager::resetRichMediaAdTime() {
    platform::UserDefaults::standard().setDouble(kRichMediaAdTimeKey, platform::Clock::shared().now());
}
