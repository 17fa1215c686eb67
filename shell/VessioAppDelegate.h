#pragma once

// VessioAppDelegate: the application's delegate and the shared entry through which every
// subsystem reaches the application-wide objects: the main scene, the character status, the
// settings record (Documents/"appSettings.plist"), the social sign-on manager, child mode, the
// launch flags and the orientation answers. After launch it reacts to grid loads, starts the ads
// once per run, handles push and local notifications, saves on termination and frees animation
// images on a memory warning. Main thread only.
//
// getDelegate() answers the delegate installed on the shared Application when it is a
// VessioAppDelegate (install() puts one there); otherwise one made on first use and kept in the
// shell's per-run state (resetShellStateForTesting forgets it, and the once-per-run flags).
//
// Launch: didFinishLaunchingWithOptions keeps the options and, while start-up resources are
// missing, puts the converter screen at the window's root and waits for QZConvertOnStartDone;
// then (or at once) launchTheApp runs the launch sequence once, ending with the kitten's scene at
// the root of a navigation controller and the event "AppLaunched". A failed preparation never
// launches.
//
// Before the launch sequence has run there is no character status: every step that would reach
// it does nothing then, and saveSettings writes nothing.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/foundation/Notification.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include "shell/QZConvertOnStartViewController.h"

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
                          public QZConvertOnStartDelegate,
                          public platform::NavigationControllerDelegate {
public:
    VessioAppDelegate() = default;
    static std::shared_ptr<VessioAppDelegate> create();

    std::string className() const override { return "VessioAppDelegate"; }

    // The shared entry: the application's delegate.
    static std::shared_ptr<VessioAppDelegate> getDelegate();
    // Makes the delegate the shared Application's delegate and the store's host (the store asks
    // it for the settings record and the push flag, and the grid and newsletter through it).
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

    // Keeps the options; launches at once unless the converter has work to do first. YES.
    bool didFinishLaunchingWithOptions(platform::Application& application,
                                       const platform::Dictionary& options) override;
    // With start-up work to do: the converter screen at the window's root, its tasks started, YES.
    bool convertFilesOnStart();
    // The temporary files that saves killed half-way left in the home and beside the keychain
    // (a whole video, a copy of the tokens) go before anything is saved again.
    static void removeStaleTemporaryFiles();
    // Every start-up task succeeded (main thread): the launch sequence with the kept options.
    void QZConvertOnStartDone() override;
    // The launch sequence. YES.
    bool launchTheApp(platform::Application& application, const platform::Dictionary& options);
    // Builds the kitten's scene; the first call puts it at the root of a new navigation
    // controller, later calls replace the stack (under the old top for "Nivel", in any case).
    void initMainView(const std::optional<std::string>& appID);
    // The scene is told when the navigation controller has shown it.
    void didShowViewController(platform::NavigationController& navigation, platform::ViewController& controller,
                               bool animated) override;
    // The launch URL: a sign-on reply marks a single-sign-on start; the address waits in startUrl.
    // An address that does not parse is ignored.
    void handleUrl(const std::string& url);
    static void switchToAppID(const std::optional<std::string>& appID);
    // No application URL names another app id in this product.
    static std::optional<std::string> getAppIDFromOpenUrl(const std::string& url) {
        (void)url;
        return std::nullopt;
    }
    // Stops the program through platform::terminate() unless the marketing library's version is
    // the one this application was built with.
    static void checkLibVersion(const std::string& version);
    // Documents/"displayRes.txt": a different stored display string sets didDisplayTypeChange and
    // forces the grid and news refresh; the current one is written when it differs or is missing.
    void checkIfDisplayTypeChanged();
    // Documents/"bversion.txt": a different or missing version forces the refresh, deletes the
    // cached grid file and writes the current version.
    void checkIfBundleVersionChanged();
    // The push state of the launch: a payload goes to the marketing library; the icon's badge
    // decides whether a push message opened the app, and is cleared.
    void handlePushNotificationsAtLaunch(platform::Application& application, const platform::Dictionary& options);
    // The converter of this launch (none when nothing had to be prepared).
    const std::shared_ptr<QZConvertOnStartViewController>& convertController() const { return convertController_; }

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

    // ---- settings archive
    // Reads the record; a missing file, or one without a record, gives an empty record. A file
    // that cannot be read is moved aside as "appSettings.plist.bad" first, so the next save
    // cannot overwrite the upgrades it may hold.
    void loadSettings();
    // Nothing before the launch sequence has run. Writes the record atomically (when there is
    // one), then saves the 2-for-1 offers when they changed.
    void saveSettings();
    static std::string settingsFilePath();

    // ---- grid and ads
    // Observer of "QZGridHasBeenLoaded": the first load of the run posts
    // "qzn_updateAppProviderOffers" and registers for push; every load checks the rewards, posts
    // "qzn_gridHasBeenLoaded", asks the server for rewards 2 s later and tries the ad start.
    void gridHasBeenLoaded(const platform::Notification& notification);
    void registerForPushIfEnabled() { registerForPushNotifications(); }
    // Through the grid, when allowed and from the second launch on.
    void registerForPushNotifications();
    // Once per run, once the main scene allows it and a grid has loaded: rewarded videos after
    // 2 s, interstitials and the floater after 3 s, the premium ad at once and the toilet-paper
    // picture after 10 s.
    void startPrecachingAds();
    void initQZAdRewards();
    void initQZInterstitialAds();
    void initQZFloaterAds() {}
    void backgroundResourceDownload();
    void checkGCRewardsStatus();
    void checkForRewardsOnGAE();
    // Ages the cached grid and news, so the next checks fetch them again.
    void pushForceGridNewsRefresh();
    // Sets the local-notification flag when the options carry one.
    void handleLocalNotificationsAtLaunch(const platform::Dictionary& options);
    // Logs out of the social services and stores "clear_login_data" NO.
    void resetAllSettings();

    // ---- platform callbacks
    void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                          const platform::Data& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                          const platform::Error& error) override;
    void didReceiveRemoteNotification(platform::Application& application, const platform::Dictionary& payload) override;
    void didReceiveLocalNotification(platform::Application& application,
                                     const platform::LocalNotification& notification) override;
    void applicationWillTerminate(platform::Application& application) override;
    void applicationDidReceiveMemoryWarning(platform::Application& application) override;

private:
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
    std::shared_ptr<QZConvertOnStartViewController> convertController_;
};
