#pragma once

// Application: the running app as the platform presents it. One shared instance (replaced by
// resetUiStateForTesting); main thread only.
//
// The front ends and tests drive its life: launch() (the delegate's didFinishLaunching, then
// active), resignActive(), enterBackground(), enterForeground(), becomeActive(), terminate().
// Each change calls the delegate and posts its notification on the default centre.
//
// Remote notifications: registerForRemoteNotificationTypes asks the PushNotificationService for a
// token and hands the answer to the delegate (didRegister... or didFailToRegister...); a
// successful registration enables the asked types. receiveRemoteNotification,
// receiveLocalNotification and receiveMemoryWarning deliver what the system would, while the app
// runs; tests call them directly.
//
// openURL hands an address whose scheme is installed (canOpenURL) to the UrlOpener service.
// silenceStandardStreams() is the launch's reopening of stderr and stdout onto /dev/null; tests
// install a silencer that records the call instead.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/app/LocalNotification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Application;
class LocalNotificationCenter;
class Window;

// Notification names, posted with the application as object.
inline constexpr const char* kApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
// Posted by the status bar's setters (object: the application).
inline constexpr const char* kApplicationDidChangeStatusBarOrientationNotification =
    "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr const char* kApplicationDidChangeStatusBarFrameNotification =
    "UIApplicationDidChangeStatusBarFrameNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

// The launch-options key of a launch by an address (its text), as a URL handler passes it.
inline constexpr const char* kApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";

// Every method is optional; the defaults do nothing (openURL answers "not implemented").
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application& application, const Dictionary& options) {
        (void)application;
        (void)options;
        return true;
    }
    virtual void applicationDidBecomeActive(Application& application) { (void)application; }
    virtual void applicationWillResignActive(Application& application) { (void)application; }
    virtual void applicationDidEnterBackground(Application& application) { (void)application; }
    virtual void applicationWillEnterForeground(Application& application) { (void)application; }
    virtual void applicationWillTerminate(Application& application) { (void)application; }
    virtual void applicationDidReceiveMemoryWarning(Application& application) { (void)application; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& application, const Data& token) {
        (void)application;
        (void)token;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& application, const Error& error) {
        (void)application;
        (void)error;
    }
    virtual void didReceiveRemoteNotification(Application& application, const Dictionary& payload) {
        (void)application;
        (void)payload;
    }
    virtual void didReceiveLocalNotification(Application& application, const LocalNotification& notification) {
        (void)application;
        (void)notification;
    }
    virtual std::optional<bool> openURL(Application& application, const std::string& url,
                                        const std::string& sourceApplication, const Value& annotation) {
        (void)application;
        (void)url;
        (void)sourceApplication;
        (void)annotation;
        return std::nullopt;
    }
};

class Application final : public Object {
public:
    enum class State { active = 0, inactive = 1, background = 2 };

    static Application& shared();
    static std::shared_ptr<Application> sharedPtr();

    // Retained: the program makes its delegate once for the whole run.
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    // ---- life (driven by the front ends and tests)
    // The delegate's didFinishLaunchingWithOptions, the launch notification, then active.
    bool launch(const Dictionary& options = {});
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    // Resigns first when active; then the delegate's applicationWillTerminate and the notice.
    void terminate();
    // An address handed to the app from outside (a link, a sign-on reply): the delegate's openURL.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {});
    State applicationState() const { return state_; }
    // The system is short of memory: the delegate's applicationDidReceiveMemoryWarning, then the notice.
    void receiveMemoryWarning();

    // ---- notifications
    // Asks the push provider for a token (RemoteNotificationType mask); the answer reaches the
    // delegate later on the main run loop.
    void registerForRemoteNotificationTypes(unsigned types);
    // The types the user allows: those of the last successful registration (tests may set them,
    // as a user switching them off would). The system keeps them across launches, in the home
    // (remoteNotificationsStorePath); a file that cannot be read is moved aside (".bad") and
    // allows nothing.
    unsigned enabledRemoteNotificationTypes() const;
    void setEnabledRemoteNotificationTypes(unsigned types);
    // <home>/Library/RemoteNotifications.plist
    static std::string remoteNotificationsStorePath();
    // A push message (its payload) or a local notification arrives while the app runs.
    void receiveRemoteNotification(const Dictionary& payload);
    void receiveLocalNotification(const LocalNotification& notification);

    // ---- windows
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    std::vector<std::shared_ptr<Window>> windows() const;

    // ---- addresses
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    // Schemes compared without case; by default http, https and mailto.
    const std::set<std::string>& installedSchemes() const { return schemes_; }
    void setInstalledSchemes(std::set<std::string> schemes);
    void addInstalledScheme(const std::string& scheme);

    // ---- flags
    std::int64_t applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(std::int64_t badge) { badge_ = badge; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    // ---- status bar (a model: nothing draws it)
    bool isStatusBarHidden() const { return statusBarHidden_; }
    // The setters post the frame-change (and, for the orientation, the orientation-change)
    // notification when the value changes.
    void setStatusBarHidden(bool hidden);
    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(InterfaceOrientation orientation);
    // 20 points across the top of the screen in the current orientation; empty when hidden.
    Rect statusBarFrame() const;

    // ---- local notifications (kept across runs; see LocalNotificationCenter)
    // A notification fires through the delegate's didReceiveLocalNotification while the app runs
    // in the foreground; in the background, or before launch, the system shows it instead.
    // Nothing is scheduled where the device offers no local notifications.
    void scheduleLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    std::vector<LocalNotification> scheduledLocalNotifications();

    // ---- standard streams
    void silenceStandardStreams();
    // Null: back to reopening the streams onto /dev/null.
    void setStandardStreamsSilencer(std::function<void()> silencer) { silencer_ = std::move(silencer); }

private:
    friend class Window;
    void registerWindow(const std::shared_ptr<Window>& window);
    void setKeyWindow(const std::shared_ptr<Window>& window);
    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::inactive;
    bool launched_ = false;
    bool terminated_ = false;
    std::vector<std::weak_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::set<std::string> schemes_{"http", "https", "mailto"};
    std::int64_t badge_ = 0;
    // The kept types and the file they belong to (tests change the home under one application).
    mutable std::optional<std::pair<std::string, unsigned>> enabledRemoteTypes_;
    bool networkActivity_ = false;
    bool idleTimerDisabled_ = false;
    bool statusBarHidden_ = false;
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::portrait;
    std::function<void()> silencer_;

    LocalNotificationCenter& localNotificationCenter();
    std::shared_ptr<LocalNotificationCenter> localNotifications_;
};

} // namespace platform
