#pragma once

// What the base scene asks of the application delegate and of the marketing, reward and ad
// services, in one place. Each answers what the application has until the service exists: no
// start address, no pending news, no rewards to show.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class ViewController;
}

namespace scene::detail {

// The launch address kept by the application delegate, and whether it opens a screen of the app.
std::optional<std::string> startUrl();
void clearStartUrl();
bool isValidAppUrl(const std::optional<std::string>& url);
// Hands the address to the app's URL router with the parent; onWillOpen runs before a screen opens.
bool openAppUrl(const std::string& url, const std::shared_ptr<platform::ViewController>& parent,
                const std::function<void()>& onWillOpen);

bool isChildModeActive();
bool isSingleSignOnStart();

// Lets the delegate start the ads now that the scene allows it.
void startPrecachingAds();
// The character status may show reward bubbles, and shows the pending ones over the controller.
void showPendingRewards(const std::shared_ptr<platform::ViewController>& over);

// The news object has loaded news waiting to be shown.
bool hasPendingNews();
// Shows the pending news over the scene; the scene is built when the news closes.
void showPendingNews(const std::shared_ptr<platform::ViewController>& parent);

// The grid's usage-time count.
void resetUsageTimeStartTime();
void updateUsageTime(bool save);

} // namespace scene::detail
