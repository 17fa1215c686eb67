#pragma once

// QZNews: the marketing library's news object. So far its debug switch, which the application
// never turns on (tests may), and the text-message offer of the about screens.

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class MessageComposeViewControllerDelegate;
class ViewController;
} // namespace platform

class QZNews : public platform::Object {
public:
    // Made on first use (a plain news object when the application installed none).
    static std::shared_ptr<QZNews> sharedNews();
    static void setSharedNews(std::shared_ptr<QZNews> news);

    // Marks the cached news (Documents/"<language>.news.plist") as old, so the next check fetches
    // news again.
    static void invalidateLastCheckDate();
    static std::string newsFilePath();

    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool debug) { debugMode_ = debug; }

    // When the device can send text messages: the message composer with the text as body, its
    // delegate the one given (which dismisses it), presented by the controller without animation
    // and with the status bar hidden; then the analytics event "smsOpened" {"source": source}.
    // Otherwise nothing. The click-count address is not used.
    static void showSmsWithMSg(const std::string& message,
                               const std::shared_ptr<platform::ViewController>& viewController,
                               std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                               const std::string& analyticsSource,
                               const std::optional<std::string>& originalUrl);

    std::string className() const override { return "QZNews"; }

private:
    bool debugMode_ = false;
};
