#pragma once

// The process-wide state of the marketing library (see marketing/MarketingState.h). Main thread only.

#include <memory>

class AppsGridOffers;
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
};

MarketingState& marketingState();

} // namespace marketing::detail
