#pragma once

// QZTembrelInternal: the marketing library's start-up object behind QZTembrel. Once started it
// drives the shared grid and news manager through the application's life cycle and shows the grid
// and news screens for its host delegate (QZTembrelDelegate, not retained). This application
// drives the grid and news itself and never starts it; tests do.
//
// One shared object for the process (sharedNetwork, kept in the marketing state); the start's
// work runs once per process, a later start only replaces the delegate. It keeps the native grid
// screen while that one is shown. Main thread only.
//
//   QZTembrelInternal::sharedNetwork()->startWithDelegate(host, false);

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/gridui/QZAppsGridViewController.h"
#include "marketing/news/QZNewsDelegate.h"

#include "platform/core/Object.h"
#include "platform/ui/views/AlertView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Button;
class Image;
struct Notification;
class ViewController;
} // namespace platform

class QZTembrelDelegate;

class QZTembrelInternal : public platform::Object,
                          public QZNewsDelegate,
                          public QZAppsGridDelegate,
                          public QZAppsGridViewControllerDelegate,
                          public platform::AlertViewDelegate {
public:
    static constexpr std::int64_t kNoInternetAlertTag = 437889;
    static constexpr double kRefreshInterval = 86400;
    static constexpr double kDebugRefreshInterval = 60;
    static constexpr double kPushTokenRefreshInterval = 604800;
    static constexpr double kDebugPushTokenRefreshInterval = 600;
    static constexpr double kNewsTryDelay = 0.1;
    static constexpr double kGridIconDelay = 0.01;
    static constexpr double kRefreshDelay = 0.2;
    static constexpr double kGridLoadedDelay = 0.01;
    // The grid opens by itself at start at most this long after it was last closed.
    static constexpr double kStartupGridMinInterval = 64800;
    static constexpr const char* kPhoneGridPath = "rest/parlane/v2/iPhone/";
    static constexpr const char* kTabletGridPath = "rest/parlane/v2/iPad/";
    static constexpr const char* kPhoneDebugGridPath = "rest/parlane/v2/iPhone-devel/";
    static constexpr const char* kTabletDebugGridPath = "rest/parlane/v2/iPad-devel/";

    // The shared object, made on first use.
    static std::shared_ptr<QZTembrelInternal> sharedNetwork();
    // The news manager's debug mode.
    static void setDebugMode(bool debug);

    // Sets the delegate; the first call of the process also starts the library (see the source
    // for its steps).
    void startWithDelegate(std::weak_ptr<QZTembrelDelegate> delegate, bool debug);
    // The shared grid's endpoint for the device family (the "-devel" one in debug mode), its
    // refresh intervals, and this object as its delegate.
    void initMarketingParameters(bool debug);

    std::shared_ptr<QZTembrelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZTembrelDelegate> delegate) { delegate_ = std::move(delegate); }
    // A grid load cycle ended since the start.
    bool gridHasBeenLoaded() const { return gridHasBeenLoaded_; }
    // The native grid screen while it is shown.
    const std::shared_ptr<QZAppsGridViewController>& shownGridController() const { return shownGridController_; }

    // ---- life cycle
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    // Resets the news display state, then 0.2 s later refreshNewsGridIfNeededDelayed.
    void refreshNewsGridIfNeeded();
    void refreshNewsGridIfNeededDelayed();
    void showGridOnStartupHandler();
    void gridHasBeenLoaded(const platform::Notification& notice);
    void callGridDidLoadAndUpToDate();

    // ---- grid button
    // The shared grid's button picture; null while there is none.
    static std::shared_ptr<platform::Image> getGridButtonImage();
    // That picture as a double-resolution image when the screen is retina and the picture is
    // larger than the button (100 points on a phone, 200 on a tablet); otherwise unchanged.
    static std::shared_ptr<platform::Image> getGridButtonImageRetina();
    // A button with the picture that opens the grid on touch-down; null without a picture.
    static std::shared_ptr<platform::Button> getGridButton();

    // ---- grid screen
    // Presents the HTML grid (or, offline, the "No internet connection" alert: NO) or the native
    // grid over the delegate's screen, without animation; NO when the delegate gives no screen.
    bool showGridView();
    // showGridView when either grid has something to show; NO otherwise.
    bool showAppsGridViewIfAvailable();
    // "GridShow", then showGridView.
    void touchGridButton();
    // Pending news over the delegate's news screen, a shown native grid closed first; not
    // re-entered while it runs.
    bool showPendingNewsIfAvailable();

    // Grid screens and the offline alert.
    void appGridDidClose() override;
    void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;
    // The grid's button picture is ready.
    bool gridIconIsAvailable() override;

    // News manager answers.
    void PelmoraNewsUpdateWithNewsItem(const std::shared_ptr<QZNewsItem>& item) override { (void)item; }
    void PelmoraNewsDidClose() override;
    void PelmoraNewsNewSplashScreenReady() override { showPendingNewsIfAvailable(); }
    bool didReceivePushNotification() override { return false; }
    bool isSingleSignOnStart() override { return false; }

    std::string className() const override { return "QZTembrelInternal"; }

private:
    void observeApplication();
    // A delayed call to one of this object's operations, cancelled when the app goes to the
    // background.
    void performLater(double delay, std::function<void(QZTembrelInternal&)> operation);

    std::weak_ptr<QZTembrelDelegate> delegate_;
    bool gridHasBeenLoaded_ = false;
    std::shared_ptr<QZAppsGridViewController> shownGridController_;
    std::shared_ptr<platform::AlertView> noInternetAlert_;
};
