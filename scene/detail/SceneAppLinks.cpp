#include "scene/detail/SceneAppLinks.h"

#include "shell/VessioAppDelegate.h"

namespace scene::detail {

std::optional<std::string> startUrl() { return std::nullopt; }

void clearStartUrl() {}

bool isValidAppUrl(const std::optional<std::string>& url) { return url.has_value() && false; }

bool isChildModeActive() { return false; }

bool isSingleSignOnStart() { return false; }

void allowPrecachingAds() {}

void showPendingRewards(const std::shared_ptr<platform::ViewController>&) {}

bool hasPendingNews() { return false; }

void showPendingNews(const std::shared_ptr<platform::ViewController>&) {}

void resetUsageTimeStartTime() {}

void updateUsageTime(bool) {}

} // namespace scene::detail
