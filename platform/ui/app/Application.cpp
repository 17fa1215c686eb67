/*
 * Runs the app's life cycle as a small state machine and keeps the lists other code asks about:
 * windows, installed schemes and the status bar model. A life-cycle step changes the state first,
 * then calls the delegate if there is one, then posts the notification, so both observers see the
 * new state. Windows are held weakly, so listing them here does not keep them alive. Scheme names
 * are stored in lower case, which is what makes the address checks ignore case.
 */
#include "platform/ui/app/Application.h"

#include "platform/ui/app/PushNotificationSimulator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/UiGlobals.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The scheme of an absolute address ("" when it has none): letters, digits, "+", "-", "." before
// the first ":".
std::string schemeOf(const std::string& url) {
    // "HTTPS:x" gives "https"; ":x", "3a:b" and "my app:x" give "", for the empty name, the
    // leading digit and the space.
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return lowercase(url.substr(0, colon));
}

} // namespace

Application& Application::shared() {
    return *sharedPtr();
}

// Makes the application on first use and registers the default service factories along with it, so
// they are registered again whenever the global has been cleared.
std::shared_ptr<Application> Application::sharedPtr() {
    auto& globals = detail::uiGlobals();
    if (!globals.application) {
        globals.application = std::make_shared<Application>();
        Services::registerFactory<UrlOpener>([] { return std::make_shared<RecordingUrlOpener>(); });
        Services::registerFactory<PushNotificationService>(
            [] { return std::make_shared<PushNotificationSimulator>(); });
    }
    return globals.application;
}

void Application::post(const char* name) {
    NotificationCenter::defaultCenter().post(name, shared_from_this());
}

bool Application::launch(const Dictionary& options) {
    if (launched_)
        return true;
    // Set before the delegate runs, so a nested or repeated launch returns true and does nothing,
    // whatever the first answer was.
    launched_ = true;
    const auto self = shared_from_this();
    bool answer = true;
    if (delegate_)
        answer = delegate_->didFinishLaunchingWithOptions(*this, options);
    // A false answer from the delegate is only passed back; the app still posts the notice and
    // becomes active.
    post(kApplicationDidFinishLaunchingNotification);
    becomeActive();
    // The notifications kept from earlier runs fire from now on.
    localNotificationCenter();
    return answer;
}

void Application::becomeActive() {
    // A terminated app cannot become active again. Coming straight from the background is
    // accepted, but then the enter-foreground callback is not run.
    if (state_ == State::active || terminated_)
        return;
    const auto self = shared_from_this();
    state_ = State::active;
    if (delegate_)
        delegate_->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
    if (state_ != State::active)
        return;
    const auto self = shared_from_this();
    state_ = State::inactive;
    if (delegate_)
        delegate_->applicationWillResignActive(*this);
    post(kApplicationWillResignActiveNotification);
}

void Application::enterBackground() {
    // An active app passes through inactive first, so the delegate hears of resigning before the
    // background. For an inactive app this call does nothing.
    resignActive();
    if (state_ == State::background || terminated_)
        return;
    const auto self = shared_from_this();
    state_ = State::background;
    if (delegate_)
        delegate_->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != State::background)
        return;
    const auto self = shared_from_this();
    // Stops at inactive; a separate becomeActive() is needed to reach active.
    state_ = State::inactive;
    if (delegate_)
        delegate_->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
}

void Application::terminate() {
    if (terminated_)
        return;
    resignActive();
    const auto self = shared_from_this();
    // Set after resigning but before the delegate call, so a nested terminate() does nothing and
    // later becomeActive() calls are ignored.
    terminated_ = true;
    if (delegate_)
        delegate_->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    const auto self = shared_from_this();
    if (delegate_)
        delegate_->applicationDidReceiveMemoryWarning(*this);
    post(kApplicationDidReceiveMemoryWarningNotification);
}

// Goes to the delegate alone: nothing is posted on the notification centre, and without a delegate
// the payload is dropped.
void Application::receiveRemoteNotification(const Dictionary& payload) {
    const auto self = shared_from_this();
    if (delegate_)
        delegate_->didReceiveRemoteNotification(*this, payload);
}

void Application::receiveLocalNotification(const LocalNotification& notification) {
    const auto self = shared_from_this();
    if (delegate_)
        delegate_->didReceiveLocalNotification(*this, notification);
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
    if (!delegate_)
        return false;
    const auto self = shared_from_this();
    // A delegate that does not implement openURL answers nullopt, which counts here as a refusal.
    return delegate_->openURL(*this, url, sourceApplication, Value()).value_or(false);
}

// Returns owning pointers in registration order, skipping destroyed windows, so the listed windows
// live at least as long as the caller's list.
std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> list;
    for (const auto& weak : windows_) {
        if (auto w = weak.lock())
            list.push_back(std::move(w));
    }
    return list;
}

void Application::registerWindow(const std::shared_ptr<Window>& window) {
    // Expired entries are swept on each registration, which keeps the list from growing as windows
    // come and go.
    std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
    const bool listed = std::any_of(windows_.begin(), windows_.end(),
                                    [&](const auto& weak) { return weak.lock() == window; });
    if (!listed)
        windows_.push_back(window);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    auto previous = keyWindow_.lock();
    if (previous == window)
        return;
    // Changed before the callbacks, so the old window's isKeyWindow() is already false in
    // resignKeyWindow(). A null window leaves the app with no key window.
    keyWindow_ = window;
    if (previous)
        previous->resignKeyWindow();
    if (window)
        window->becomeKeyWindow();
}

bool Application::canOpenURL(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    // An address without a valid scheme is refused before the lookup. With "Foo" installed,
    // "FOO:x" is found, since both sides are lowered.
    return !scheme.empty() && schemes_.contains(scheme);
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url))
        return false;
    auto opener = Services::get<UrlOpener>();
    return opener && opener->openUrl(url);
}

void Application::setInstalledSchemes(std::set<std::string> schemes) {
    // Replaces the whole set, defaults included; names differing only in case merge into one.
    schemes_.clear();
    for (const auto& s : schemes)
        schemes_.insert(lowercase(s));
}

void Application::addInstalledScheme(const std::string& scheme) {
    schemes_.insert(lowercase(scheme));
}

void Application::setStatusBarHidden(bool hidden) {
    if (statusBarHidden_ == hidden)
        return;
    statusBarHidden_ = hidden;
    post(kApplicationDidChangeStatusBarFrameNotification);
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation) {
    if (statusBarOrientation_ == orientation)
        return;
    statusBarOrientation_ = orientation;
    // The orientation notice goes first, then the frame notice, as the bar's width follows from
    // the orientation. The new value is already stored for both.
    post(kApplicationDidChangeStatusBarOrientationNotification);
    post(kApplicationDidChangeStatusBarFrameNotification);
}

Rect Application::statusBarFrame() const {
    if (statusBarHidden_)
        return {};
    const Rect screen = Screen::mainScreen().bounds();
    // Screen bounds are taken as portrait, so landscape uses their height: a 320 by 480 screen
    // gives a bar 480 wide and 20 high.
    const double width = isLandscape(statusBarOrientation_) ? screen.size.height : screen.size.width;
    return Rect::make(0, 0, width, 20);
}

void Application::silenceStandardStreams() {
    // An installed silencer replaces the reopening entirely, so the real streams stay as they are.
    if (silencer_) {
        silencer_();
        return;
    }
    // Output still buffered is written to the old destination before the streams are switched.
    std::fflush(stderr);
    std::fflush(stdout);
    [[maybe_unused]] auto* err = std::freopen("/dev/null", "w+", stderr);
    [[maybe_unused]] auto* out = std::freopen("/dev/null", "w+", stdout);
}

} // namespace platform
