/*
 * Forwards the scene's requests to the application delegate, the news object and the apps grid.
 * The singletons are fetched on each call, so no state is kept here. Addresses travel as strings
 * and are parsed just before the router sees them.
 */
#include "scene/detail/SceneAppLinks.h"

#include "marketing/PelmoraNews.h"
#include "marketing/QZAppsGrid.h"
#include "shell/QZAppUrlUtils.h"
#include "shell/VessioAppDelegate.h"
#include "store/CharacterStatus.h"

#include "platform/foundation/Url.h"

namespace scene::detail {

std::optional<std::string> startUrl() {
    return VessioAppDelegate::getDelegate()->startUrl();
}

void clearStartUrl() {
    VessioAppDelegate::getDelegate()->setStartUrl(std::nullopt);
}

bool isValidAppUrl(const std::optional<std::string>& url) {
    if (!url)
        return false;
    auto parsed = platform::Url::parse(*url);
    // Text that does not parse is answered with false, like a missing address.
    return parsed && QZAppUrlUtils::isValidAppUrl(*parsed);
}

bool openAppUrl(const std::string& url, const std::shared_ptr<platform::ViewController>& parent,
                const std::function<void()>& onWillOpen) {
    auto parsed = platform::Url::parse(url);
    // When parsing fails the router is not called, so onWillOpen does not run from here.
    return parsed && QZAppUrlUtils::openAppUrl(*parsed, parent, onWillOpen);
}

bool isChildModeActive() {
    return VessioAppDelegate::getDelegate()->isChildModeActive();
}

bool isSingleSignOnStart() {
    return VessioAppDelegate::getDelegate()->isSingleSignOnStart();
}

void startPrecachingAds() {
    auto delegate = VessioAppDelegate::getDelegate();
    // Permission is given first, so the start request already finds it set.
    delegate->setCanStartPrecachingAds(true);
    delegate->startPrecachingAds();
}

void showPendingRewards(const std::shared_ptr<platform::ViewController>&) {
    // Without a character status there is nothing to show, and the call does nothing.
    if (auto status = VessioAppDelegate::getDelegate()->characterStatus()) {
        // Bubbles are allowed before the check, so the check runs with the permission in place.
        status->setCanShowRewardsBubble(true);
        status->checkForPendingRewardsToShowInTopViewController();
    }
}

bool hasPendingNews() {
    return PelmoraNews::sharedNews()->hasPendingNewsToShow();
}

void showPendingNews(const std::shared_ptr<platform::ViewController>& parent) {
    PelmoraNews::sharedNews()->showPendingNews(parent);
}

void resetUsageTimeStartTime() {
    QZAppsGrid::sharedAppsGrid()->resetUsageTimeStartTime();
}

void updateUsageTime(bool save) {
    QZAppsGrid::sharedAppsGrid()->updateUsageTime(save);
}

} // namespace scene::detail
