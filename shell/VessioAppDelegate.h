#pragma once

// VessioAppDelegate: the application's delegate and the shared entry through which every
// subsystem reaches the application-wide objects: the main scene, the character status, the
// settings record (Documents/"appSettings.plist"), the social sign-on manager, child mode, the
// launch flags and the orientation answers. The product's delegate (TuftinAppDelegate, in app/)
// runs the launch and the reactions after it; code below the top reaches those through the
// virtual hooks here, whose own bodies do nothing. Main thread only.
//
// getDelegate() answers the delegate installed on the shared Application when it is a
// VessioAppDelegate (install() puts one there); otherwise one made on first use and kept in the
// shell's per-run state (resetShellStateForTesting forgets it).
//
// Before the launch sequence has run there is no character status: every step that would reach
// it does nothing then.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/foundation/Notification.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {
class ViewController;
class Window;
} // namespace platform

class CharacterStatus;
class QZFacebookSsoManager;
class QZReachabilityObserver;
class QZUINavigationController;
class Settings;

class VessioAppDelegate : public platform::Object,
                          public platform::ApplicationDelegate,
                          public platform::NavigationControllerDelegate {
public:
    VessioAppDelegate() = default;
    static std::shared_ptr<VessioAppDelegate> create();

    std::string className() const override { return "VessioAppDelegate"; }

    // The shared entry: the application's delegate.
    static std::shared_ptr<VessioAppDelegate> getDelegate();
    // Makes the delegate the shared Application's delegate.
    static void install(const std::shared_ptr<VessioAppDelegate>& delegate);

    // ---- fields (the launch sequence fills them)
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<platform::ViewController>& appViewController() const { return appViewController_; }
    void setAppViewController(std::shared_ptr<platform::ViewController> c) { appViewController_ = std::move(c); }
    std::shared_ptr<platform::ViewController> getMainViewController() const { return appViewController_; }
    bool gridHasBeenLoaded() const { return gridHasBeenLoaded_; }
    void setGridHasBeenLoaded(bool loaded) { gridHasBeenLoaded_ = loaded; }
    bool didReceivePushNotification() const { return didReceivePushNotification_; }
    void setDidReceivePushNotification(bool received) { didReceivePushNotification_ = received; }
    using platform::ApplicationDelegate::didReceiveLocalNotification;
    bool didReceiveLocalNotification() const { return didReceiveLocalNotification_; }
    void setDidReceiveLocalNotification(bool received) { didReceiveLocalNotification_ = received; }
    bool canRegisterForPush() const { return canRegisterForPush_; }
    void setCanRegisterForPush(bool can) { canRegisterForPush_ = can; }
    bool isSingleSignOnStart() const { return isSingleSignOnStart_; }
    void setIsSingleSignOnStart(bool start) { isSingleSignOnStart_ = start; }
    bool didDisplayTypeChange() const { return didDisplayTypeChange_; }
    void setDidDisplayTypeChange(bool changed) { didDisplayTypeChange_ = changed; }
    const std::shared_ptr<Settings>& settings() const { return settings_; }
    void setSettings(std::shared_ptr<Settings> settings) { settings_ = std::move(settings); }
    // The shared reachability observer, made on first use.
    std::shared_ptr<QZReachabilityObserver> reachObserver() const;
    const std::shared_ptr<QZUINavigationController>& navController() const { return navController_; }
    void setNavController(std::shared_ptr<QZUINavigationController> c) { navController_ = std::move(c); }
    const std::shared_ptr<CharacterStatus>& characterStatus() const { return characterStatus_; }
    void setCharacterStatus(std::shared_ptr<CharacterStatus> status) { characterStatus_ = std::move(status); }
    const std::optional<std::string>& startUrl() const { return startUrl_; }
    void setStartUrl(std::optional<std::string> url) { startUrl_ = std::move(url); }
    const std::string& currentAppID() const { return currentAppID_; }
    void setCurrentAppID(std::string id) { currentAppID_ = std::move(id); }
    bool canStartPrecachingAds() const { return canStartPrecachingAds_; }
    void setCanStartPrecachingAds(bool can) { canStartPrecachingAds_ = can; }
    // Whole under a lock: the launch keeps the options until its deferred part runs.
    platform::Dictionary appLaunchOptions() const;
    void setAppLaunchOptions(platform::Dictionary options);
    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager() const { return facebookSsoManager_; }
    void setFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> manager) {
        facebookSsoManager_ = std::move(manager);
    }
    // The launch sequence has run; it gates saving. Written only by the launch sequence (and tests
    // standing in for it).
    bool didLaunchTheAppAfterExtract() const { return didLaunchTheAppAfterExtract_; }
    void setDidLaunchTheAppAfterExtract(bool launched) { didLaunchTheAppAfterExtract_ = launched; }
    bool didStartViaOpenUrl() const { return didStartViaOpenUrl_; }
    void setDidStartViaOpenUrl(bool started) { didStartViaOpenUrl_ = started; }

    // ---- launch
    static constexpr const char* kLibVersion = "2.9.5";
    static constexpr const char* kDisplayResFileName = "displayRes.txt";
    static constexpr const char* kBundleVersionFileName = "bversion.txt";
    static constexpr const char* kVideoThumbnailFolder = "YoutubeThumbPreview";
    static constexpr const char* kAppLaunchedEvent = "AppLaunched";
    static constexpr const char* kPhoneSceneInterface = "MirrowViewController";
    static constexpr const char* kTabletSceneInterface = "MirrowViewControllerIpad";

    // Builds the kitten's scene (the product's delegate does; nothing here).
    virtual void initMainView(const std::optional<std::string>& appID) { (void)appID; }

    // ---- answers
    // Portrait on a phone; portrait and upside down on a tablet.
    virtual bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const;
    // Mask 6 on a tablet, 2 on a phone.
    virtual platform::InterfaceOrientationMask supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return platform::InterfaceOrientation::portrait;
    }
    // The navigation controller's top controller (the main scene without one), followed down its
    // chain of presented controllers to the last.
    std::shared_ptr<platform::ViewController> topViewController() const;
    // The child-mode setting.
    bool childMode() const;
    bool isChildModeActive() const { return childMode(); }
    // Writes the setting only when it changes (the write posts "qzsettingchanged").
    void setChildMode(bool childMode);
    // User-defaults "fblp": a like of the maker's page waits for its reward.
    bool isFBLikePending() const;
    void setFBLikePending();
    // User-defaults "clear_login_data".
    bool shouldResetSettings() const;
    // The platform's vendor id; nothing when there is none or it is all zeros.
    std::optional<std::string> getVendorId() const;

    static bool canShowPopUpAlert();
    static void resetPopUpAlertTime();
    // The settings record holds the no-ads upgrade.
    static bool didBuyAnything();
    // The full-screen ad time gate: NO with the upgrade, in child mode, or with a grid timespan
    // of 4 s or less; else YES when no ad was shown yet ("fsats" below 100) or the timespan has
    // passed since.
    static bool canShowInterstitialAd();
    // Stores now under "fsats".
    static void resetInterstitialAdTime();
    // Some window of the application has an alert view among its direct subviews.
    static bool doesAlertViewExist();

    // ---- hooks the product's delegate fills; nothing here
    // The once-per-run ad start.
    virtual void startPrecachingAds() {}
    // Logs out of the social services and stores "clear_login_data" NO.
    virtual void resetAllSettings() {}

protected:
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> appViewController_;
    bool didStartViaOpenUrl_ = false;
    bool gridHasBeenLoaded_ = false;
    bool didReceivePushNotification_ = false;
    bool didReceiveLocalNotification_ = false;
    bool canRegisterForPush_ = false;
    bool isSingleSignOnStart_ = false;
    bool didDisplayTypeChange_ = false;
    std::shared_ptr<Settings> settings_;
    std::shared_ptr<QZUINavigationController> navController_;
    std::shared_ptr<CharacterStatus> characterStatus_;
    std::optional<std::string> startUrl_;
    std::string currentAppID_;
    bool canStartPrecachingAds_ = false;
    bool didLaunchTheAppAfterExtract_ = false;
    mutable std::mutex launchOptionsMutex_;
    platform::Dictionary appLaunchOptions_;
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager_;
};
