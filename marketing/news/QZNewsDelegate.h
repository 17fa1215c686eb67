#pragma once

// QZNewsDelegate: what the news manager tells and asks its delegate (the main scene). The first
// five messages are the delegate's duty; their bodies here do nothing and answer NO. The others
// are optional: their bodies answer "not implemented" (an empty optional, or false), and the
// manager branches exactly where a delegate that implements them changes the outcome.

#include <memory>
#include <optional>
#include <string>

class QZNewsItem;

class QZNewsDelegate {
public:
    virtual ~QZNewsDelegate() = default;

    // A news item was received (before any eligibility test).
    virtual void PelmoraNewsUpdateWithNewsItem(const std::shared_ptr<QZNewsItem>& item) { (void)item; }
    // The news screen closed.
    virtual void PelmoraNewsDidClose() {}
    // A splash is ready to be shown (picture on disk, or page loaded).
    virtual void PelmoraNewsNewSplashScreenReady() {}
    // The launch came from a rewarded push message whose bubble is still to show.
    virtual bool didReceivePushNotification() { return false; }
    // The launch came back from a social sign-on.
    virtual bool isSingleSignOnStart() { return false; }

    // ---- optional
    // Whether the item may show now; nothing: not implemented.
    virtual std::optional<bool> canOpenQZNewsItem(const std::shared_ptr<QZNewsItem>& item) {
        (void)item;
        return std::nullopt;
    }
    // true: the delegate handled the action link; nothing: not implemented.
    virtual std::optional<bool> handleQZNewsItemAction(const std::shared_ptr<QZNewsItem>& item) {
        (void)item;
        return std::nullopt;
    }
    // The in-app promotion alert closed; false: not implemented.
    virtual bool didCloseNewsAlert() { return false; }
    // A news page asks to open a link of the application's own scheme; false: not implemented.
    virtual bool openNewsLinkInApp(const std::string& url) {
        (void)url;
        return false;
    }
};
