#include "marketing/QZRateApp.h"

#include "marketing/MarketingConstants.h"
#include "marketing/QZNews.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// A time below this was never written.
constexpr double kNeverShown = 100;

} // namespace

bool QZRateApp::canShowPopUpAlert() {
    const double last = platform::UserDefaults::standard().doubleForKey(kDefaultsPopUpTime);
    if (last < kNeverShown)
        return true;
    const double interval = QZNews::sharedNews()->debugMode() ? kDebugPopUpInterval : kPopUpInterval;
    return last + interval < platform::Clock::shared().now();
}

void QZRateApp::resetPopUpAlertTime() {
    platform::UserDefaults::standard().setDouble(kDefaultsPopUpTime, platform::Clock::shared().now());
}
