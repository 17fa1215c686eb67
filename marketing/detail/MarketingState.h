#pragma once

// The process-wide state of the marketing library (see marketing/MarketingState.h). Main thread only.

#include "marketing/QZUpdateAppBanner.h"

#include <memory>
#include <vector>

class QZAppsGridInstalls;
class NewsletterController;
class QZAppsGrid;
class QZEventReporting;
class QZNews;
class QZRateApp;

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
    // The telemetry queue's reporter, from the first session start of the run on.
    std::shared_ptr<QZEventReporting> sharedReporter;
    // What the update banner was asked.
    QZUpdateAppBanner::Record updateAppBanner;
};

MarketingState& marketingState();

} // namespace marketing::detail
