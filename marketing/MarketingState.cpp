#include "marketing/MarketingState.h"

#include "marketing/grid/AppsGridOffers.h"
#include "marketing/NewsletterController.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/news/QZNews.h"
#include "marketing/rate/QZRateApp.h"
#include "marketing/tembrel/QZTembrelInternal.h"
#include "marketing/news/QZUpdateAppBanner.h"
#include "marketing/detail/MarketingState.h"

#include "shell/QZBaseViewController.h"

#include <utility>

namespace marketing::detail {

MarketingState& marketingState() {
    static MarketingState state;
    return state;
}

} // namespace marketing::detail

void resetMarketingStateForTesting() {
    auto old = std::exchange(marketing::detail::marketingState(), {});
    // The facade's status-bar switch lives in the shell, where the screen sizes read it.
    QZBaseViewController::setStatusBarZeroSize(false);
}
