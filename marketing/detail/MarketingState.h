#pragma once

// The process-wide state of the marketing library (see marketing/MarketingState.h). Main thread only.

#include <memory>
#include <vector>

class QZAppsGridInstalls;
class NewsletterController;
class QZAppsGrid;
class QZEventReporting;
class QZNews;
class QZRateApp;
class QZRateThisApp;
class QZTembrelInternal;
class QZUpdateAppBanner;

namespace marketing::detail {

struct MarketingState {
    std::shared_ptr<QZAppsGrid> sharedAppsGrid;
    std::shared_ptr<QZNews> sharedNews;
    std::shared_ptr<QZAppsGridInstalls> sharedInstalls;
    // The grid asked the platform for push permission in this process.
    bool pushRegistrationDone = false;
    // QZSessionCounter counted this run's session, and when it started (seconds since 1970).
    bool sessionCountIncreased = false;
    double sessionStartTime = 0;
    std::shared_ptr<NewsletterController> sharedNewsletter;
    std::shared_ptr<QZRateApp> sharedRateApp;
    // The rate library's own shared instance, apart from the application's.
    std::shared_ptr<QZRateThisApp> sharedRateThisApp;
    // The telemetry queue's reporter, from the first session start of the run on.
    std::shared_ptr<QZEventReporting> sharedReporter;
    // The update banner on screen, and whether one was shown in this run.
    std::shared_ptr<QZUpdateAppBanner> updateBanner;
    bool updateBannerShown = false;
    // The library facade: started by initWithDelegate (its status-bar switch is the shell's,
    // QZBaseViewController::statusBarZeroSize), and its start-up object with that one's
    // once-per-process start, background flag and news re-entry guard.
    bool tembrelStarted = false;
    std::shared_ptr<QZTembrelInternal> sharedTembrelInternal;
    bool tembrelStartedOnce = false;
    bool tembrelWasInBackground = false;
    bool tembrelShowingNews = false;
};

MarketingState& marketingState();

} // namespace marketing::detail
