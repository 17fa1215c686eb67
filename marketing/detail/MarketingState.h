#pragma once

// The process-wide state of the marketing library (see marketing/MarketingState.h). Main thread only.

#include "marketing/QZUpdateAppBanner.h"

#include <memory>

class AppsGridOffers;
class NewsletterController;
class QZAppsGrid;
class QZNews;

namespace marketing::detail {

struct MarketingState {
    std::shared_ptr<QZAppsGrid> sharedAppsGrid;
    std::shared_ptr<QZNews> sharedNews;
    std::shared_ptr<AppsGridOffers> sharedOffers;
    // The grid asked the platform for push permission in this process.
    bool pushRegistrationDone = false;
    // QZSessionCounter counted this run's launch.
    bool sessionCountIncreased = false;
    std::shared_ptr<NewsletterController> sharedNewsletter;
    // What the update banner was asked.
    QZUpdateAppBanner::Record updateAppBanner;
};

MarketingState& marketingState();

} // namespace marketing::detail
