#pragma once

// QZNewsDelegate: what the news object tells and asks its delegate (the main scene). Every
// message is optional; the defaults do nothing and answer NO.

#include <memory>
#include <string>

class QZNewsItem;

class QZNewsDelegate {
public:
    virtual ~QZNewsDelegate() = default;

    // A splash is ready to be shown.
    virtual void PelmoraNewsNewSplashScreenReady() {}
    // The news screen closed.
    virtual void PelmoraNewsDidClose() {}
    virtual void PelmoraNewsUpdateWithNewsItem(const std::shared_ptr<QZNewsItem>& item) { (void)item; }
    virtual bool didReceivePushNotification() { return false; }
    virtual bool isSingleSignOnStart() { return false; }
    // The in-app news alert closed.
    virtual void didCloseNewsAlert() {}
};
