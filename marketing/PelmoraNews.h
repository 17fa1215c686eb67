#pragma once

// PelmoraNews: the application's news object, installed as the marketing library's shared news.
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

    // ---- the start-up check
    // A push message opened the app: the first news check may wait longer for fresh news.
    bool waitLongerAtStartup() const { return waitLongerAtStartup_; }
    void setWaitLongerAtStartup(bool wait) { waitLongerAtStartup_ = wait; }
    // Takes the delegate when one is given, notes the time of the check and looks for pending
    // news whose images are missing.
    void checkForNewsIfNeeded(std::weak_ptr<QZNewsDelegate> delegate);
    // Seconds since 2001 of the last check; 0 before the first.
    double lastNewsCheckTime() const { return lastNewsCheckTime_; }

    std::string className() const override { return "PelmoraNews"; }

private:
    bool waitLongerAtStartup_ = false;
    double lastNewsCheckTime_ = 0;
};
