/*
 * Keeps two lasting facts in the user defaults, the last pop-up time and whether the user rated,
 * and tracks one rate dialog in memory. A dialog request stores the delegate, and finishRating
 * ends it and calls that delegate.
 */
#include "marketing/QZRateApp.h"

#include "marketing/MarketingConstants.h"
#include "marketing/QZNews.h"
#include "marketing/detail/MarketingState.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// A time below this was never written.
constexpr double kNeverShown = 100;

} // namespace

bool QZRateApp::canShowPopUpAlert() {
    const double last = platform::UserDefaults::standard().doubleForKey(kDefaultsPopUpTime);
    // A missing key reads as 0 and so opens the gate.
    if (last < kNeverShown)
        return true;
    const double interval = QZNews::sharedNews()->debugMode() ? kDebugPopUpInterval : kPopUpInterval;
    // With a last time of 1000000 the gate opens just after 1064800, or after 1000090 in debug
    // mode.
    return last + interval < platform::Clock::shared().now();
}

void QZRateApp::resetPopUpAlertTime() {
    platform::UserDefaults::standard().setDouble(kDefaultsPopUpTime, platform::Clock::shared().now());
}

std::shared_ptr<QZRateApp> QZRateApp::sharedRateApp() {
    auto& rate = marketing::detail::marketingState().sharedRateApp;
    if (!rate)
        rate = std::make_shared<QZRateApp>();
    return rate;
}

bool QZRateApp::hasUserRatedApplication() {
    return platform::UserDefaults::standard().boolForKey(kUserRatedKey);
}

void QZRateApp::showUserApplicationRateDialog(std::weak_ptr<QZRateAppDelegate> delegate) {
    delegate_ = std::move(delegate);
    dialogShown_ = true;
    ++dialogCount_;
}

void QZRateApp::finishRating(bool rated) {
    if (!dialogShown_)
        return;
    // Cleared before the delegate is called, so the delegate may request another dialog from its
    // callback.
    dialogShown_ = false;
    // Closing without rating leaves an earlier stored rating untouched.
    if (rated)
        platform::UserDefaults::standard().setBool(kUserRatedKey, true);
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->userFinishedRatingApp();
}
