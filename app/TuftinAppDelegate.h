#pragma once

// TuftinAppDelegate: the product's application delegate, the one place that knows every
// subsystem. It fills the hooks of the shell's VessioAppDelegate (the shared entry every
// subsystem reads through getDelegate()) with the launch, the settings-record archive and the
// reactions after launch: it reacts to grid loads, starts the ads once per run, handles push and
// local notifications, saves on termination and frees animation images on a memory warning. It
// is also the store's host. Main thread only.
//
// Launch: didFinishLaunchingWithOptions keeps the options and, while start-up resources are
// missing, puts the converter screen at the window's root and waits for QZConvertOnStartDone;
// then (or at once) launchTheApp runs the launch sequence once, ending with the kitten's scene at
// the root of a navigation controller and the event "AppLaunched". A failed preparation never
// launches.
//
// Before the launch sequence has run there is no character status: every step that would reach
// it does nothing then, and saveSettings writes nothing. The once-per-run steps (the ad start,
// the rewarded-video controller's delegate and first load, the interstitial controller's first
// load) are kept in the program's per-run state (resetAppStateForTesting forgets them).

#include "shell/VessioAppDelegate.h"

#include "app/convert/QZConvertOnStartViewController.h"

#include <memory>
#include <optional>
#include <string>

class TuftinAppDelegate : public VessioAppDelegate, public QZConvertOnStartDelegate {
public:
    TuftinAppDelegate() = default;
    static std::shared_ptr<TuftinAppDelegate> create();

    std::string className() const override { return "TuftinAppDelegate"; }
    // The shell's flag getters share their names with the reactions here.
    using VessioAppDelegate::didReceiveLocalNotification;
    using VessioAppDelegate::gridHasBeenLoaded;

    // Makes the delegate the shared Application's delegate and the store's host (the store asks
    // it for the settings record and the push flag, and the grid and newsletter through it), and
    // installs the grid's host (the packs, the status and the media list take the grid's values)
    // and the shell's, the ads' and the scene's hosts and the recorder, before any scene is built.
    static void install(const std::shared_ptr<TuftinAppDelegate>& delegate);

    // ---- launch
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
    void initMainView(const std::optional<std::string>& appID) override;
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
    void startPrecachingAds() override;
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
    void resetAllSettings() override;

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
    std::shared_ptr<QZConvertOnStartViewController> convertController_;
};
