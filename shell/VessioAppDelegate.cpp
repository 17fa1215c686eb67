/*
 * Finds the application-wide delegate and answers the questions the shell puts to it: orientation,
 * the controller on top, child mode, purchases and when a full-screen ad may show. Flags that
 * outlive a run are read from user defaults, child mode comes from its settings item, and the
 * upgrade and ad timespan come from the installed ShellHost. The static ad checks go through
 * getDelegate(), so they see the settings of whichever delegate is current.
 */
#include "shell/VessioAppDelegate.h"

#include "shell/net/QZReachabilityObserver.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/QZUINavigationController.h"
#include "shell/foundation/QZUtils.h"
#include "shell/ShellConstants.h"
#include "shell/ShellHost.h"
#include "shell/detail/ShellState.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

using platform::InterfaceOrientation;

namespace {

// A full-screen ad time below this was never written.
constexpr double kNoFullScreenAdYet = 100;
// Grid timespans up to this many seconds switch the full-screen ads off.
constexpr int kMinimumFullScreenAdTimespan = 4;

} // namespace

std::shared_ptr<VessioAppDelegate> VessioAppDelegate::create() {
    return std::make_shared<VessioAppDelegate>();
}

std::shared_ptr<VessioAppDelegate> VessioAppDelegate::getDelegate() {
    // The installed delegate is looked up on every call and wins over the fallback. Values set on
    // a fallback before an install do not carry over to the installed one.
    if (auto installed =
            std::dynamic_pointer_cast<VessioAppDelegate>(platform::Application::shared().delegate()))
        return installed;
    auto& state = shell::detail::shellState();
    // The lock covers both the test and the creation, so two first callers get the same fallback.
    std::lock_guard lock(state.mutex);
    if (!state.appDelegate)
        state.appDelegate = create();
    return state.appDelegate;
}

void VessioAppDelegate::install(const std::shared_ptr<VessioAppDelegate>& delegate) {
    platform::Application::shared().setDelegate(delegate);
}

platform::Dictionary VessioAppDelegate::appLaunchOptions() const {
    // Returns a copy made under the lock, so a caller never reads the dictionary while it is being
    // replaced.
    std::lock_guard lock(launchOptionsMutex_);
    return appLaunchOptions_;
}

void VessioAppDelegate::setAppLaunchOptions(platform::Dictionary options) {
    std::lock_guard lock(launchOptionsMutex_);
    appLaunchOptions_ = std::move(options);
}

std::shared_ptr<QZReachabilityObserver> VessioAppDelegate::reachObserver() const {
    return QZReachabilityObserver::sharedObserver();
}

bool VessioAppDelegate::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    // Must agree with supportedInterfaceOrientations() below, which makes the same tablet and
    // phone choice as a mask.
    if (shell::detail::isTablet())
        return orientation == InterfaceOrientation::portrait ||
               orientation == InterfaceOrientation::portraitUpsideDown;
    return orientation == InterfaceOrientation::portrait;
}

platform::InterfaceOrientationMask VessioAppDelegate::supportedInterfaceOrientations() const {
    if (shell::detail::isTablet())
        return platform::kOrientationMaskPortrait | platform::kOrientationMaskPortraitUpsideDown;
    return platform::kOrientationMaskPortrait;
}

std::shared_ptr<platform::ViewController> VessioAppDelegate::topViewController() const {
    // With a navigation controller set, appViewController_ is not consulted, even when the stack
    // has no top. A null start skips the loop and is returned as null.
    std::shared_ptr<platform::ViewController> top =
        navController_ ? navController_->topViewController() : appViewController_;
    while (top) {
        auto presented = top->presentedViewController();
        if (!presented)
            break;
        top = std::move(presented);
    }
    return top;
}

bool VessioAppDelegate::childMode() const {
    // A missing settings item counts as child mode off.
    const auto item = QZSettingsController::settingChildMode();
    return item && item->value();
}

void VessioAppDelegate::setChildMode(bool childMode) {
    const auto item = QZSettingsController::settingChildMode();
    // Comparing first keeps an unchanged value from being stored and announced again.
    if (item && item->value() != childMode)
        item->setValue(childMode);
}

bool VessioAppDelegate::isFBLikePending() const {
    return platform::UserDefaults::standard().boolForKey(kDefaultsFBLikePending);
}

void VessioAppDelegate::setFBLikePending() {
    platform::UserDefaults::standard().setBool(kDefaultsFBLikePending, true);
}

bool VessioAppDelegate::shouldResetSettings() const {
    return platform::UserDefaults::standard().boolForKey(kSettingClearLoginData);
}

std::optional<std::string> VessioAppDelegate::getVendorId() const {
    return QZUtils::getVendorIdFromSystem();
}

bool VessioAppDelegate::canShowPopUpAlert() {
    return ShellHost::shared().canShowPopUpAlert();
}

void VessioAppDelegate::resetPopUpAlertTime() {
    ShellHost::shared().resetPopUpAlertTime();
}

bool VessioAppDelegate::didBuyAnything() {
    // Before a settings record is set, the answer is false and the host is not asked.
    const auto& settings = getDelegate()->settings();
    return settings && ShellHost::shared().isUpgradePacketActive(*settings);
}

bool VessioAppDelegate::canShowInterstitialAd() {
    // The upgrade and child mode are tested first, so neither the timespan nor the stored time can
    // let an ad through for them.
    if (didBuyAnything() || getDelegate()->isChildModeActive())
        return false;
    const auto timespan = ShellHost::shared().fullScreenAdsTimespan();
    // The limit itself is included: 4 refuses, 5 goes on to the time check.
    if (timespan <= kMinimumFullScreenAdTimespan)
        return false;
    const double lastShown = platform::UserDefaults::standard().doubleForKey(kDefaultsFullScreenAdTime);
    // With a timespan of 60 and a last ad at 1000, the answer is still false at 1060 and turns
    // true just after it. The gate only reads the stored time; resetInterstitialAdTime() has to be
    // called to start the next wait.
    return lastShown < kNoFullScreenAdYet ||
           lastShown + static_cast<double>(timespan) < platform::Clock::shared().now();
}

void VessioAppDelegate::resetInterstitialAdTime() {
    platform::UserDefaults::standard().setDouble(kDefaultsFullScreenAdTime, platform::Clock::shared().now());
}

bool VessioAppDelegate::doesAlertViewExist() {
    // Only one level is searched, so an alert nested inside another view is not found.
    for (const auto& window : platform::Application::shared().windows())
        for (const auto& view : window->subviews())
            if (std::dynamic_pointer_cast<platform::AlertView>(view))
                return true;
    return false;
}
