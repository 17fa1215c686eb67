#pragma once

// PelmoraNews: the application's news object, installed as the marketing library's shared news.
// News are not loaded yet: it never has news waiting, and showing pending news shows nothing.
// Main thread.

#include "marketing/QZNews.h"

#include <memory>

namespace platform {
class ViewController;
}

class PelmoraNews : public QZNews {
public:
    // The shared news object, made (and installed as QZNews's shared one) on first use.
    static std::shared_ptr<PelmoraNews> sharedNews();

    // A loaded news item waits to be shown.
    virtual bool hasPendingNewsToShow() const { return false; }
    // Shows the loaded news over the parent; without one there is nothing to show.
    virtual void showPendingNews(const std::shared_ptr<platform::ViewController>& parent) { (void)parent; }

    // ---- the start-up check
    // The news delegate (not retained): the main scene.
    std::shared_ptr<platform::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }
    // A push message opened the app: the first news check may wait longer for fresh news.
    bool waitLongerAtStartup() const { return waitLongerAtStartup_; }
    void setWaitLongerAtStartup(bool wait) { waitLongerAtStartup_ = wait; }
    // Takes the delegate (nothing drops it), notes the time of the check and looks for pending
    // news whose images are missing.
    void checkForNewsIfNeeded(std::weak_ptr<platform::Object> delegate);
    // Seconds since 2001 of the last check; 0 before the first.
    double lastNewsCheckTime() const { return lastNewsCheckTime_; }

    std::string className() const override { return "PelmoraNews"; }

private:
    std::weak_ptr<platform::Object> delegate_;
    bool waitLongerAtStartup_ = false;
    double lastNewsCheckTime_ = 0;
};
