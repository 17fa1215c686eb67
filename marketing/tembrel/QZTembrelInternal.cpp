/*
 * Starts the shared news manager and apps grid for a host and refreshes them as the application
 * moves between background and foreground. startWithDelegate configures the grid, registers the
 * observers, then begins the news check and the grid load; results come back through delegate
 * methods and notifications and go on to the host if it is still alive. The started-once and
 * was-in-background flags sit in marketingState, so they belong to the process and not to this
 * object. Short delayed steps go through performLater, and entering the background cancels those
 * still waiting.
 */
#include "marketing/tembrel/QZTembrelInternal.h"

#include "marketing/MarketingConstants.h"
#include "marketing/grid/QZAppsGridInstalls.h"
#include "marketing/news/QZNews.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/tembrel/QZTembrel.h"
#include "marketing/tembrel/QZTembrelDelegate.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZUtils.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/app/Application.h"

using marketing::detail::marketingState;

// The pointer lives in the marketing state and not in a static here, so clearing it there makes
// the next call build a new object.
std::shared_ptr<QZTembrelInternal> QZTembrelInternal::sharedNetwork() {
    auto& shared = marketingState().sharedTembrelInternal;
    if (!shared)
        shared = std::make_shared<QZTembrelInternal>();
    return shared;
}

void QZTembrelInternal::setDebugMode(bool debug) {
    QZNews::sharedNews()->setDebugMode(debug);
}

void QZTembrelInternal::startWithDelegate(std::weak_ptr<QZTembrelDelegate> delegate, bool debug) {
    // 1. The delegate; the rest runs once per process.
    delegate_ = std::move(delegate);
    auto& state = marketingState();
    if (state.tembrelStartedOnce)
        return;
    // Set before the work begins, so a nested call made from one of the steps below returns above.
    // The debug argument of a later call has no effect.
    state.tembrelStartedOnce = true;

    // 2. The installation id exists from here on.
    (void)QZUtils::appUUID();
    platform::Log::info("QZTembrelLib Version: " + QZTembrel::getLibVersion());
    // 3, 4.
    initMarketingParameters(debug);
    setDebugMode(debug);
    // 5. Pending news from an earlier run, once the host's screens are up.
    performLater(kNewsTryDelay, [](QZTembrelInternal& self) { self.PelmoraNewsNewSplashScreenReady(); });
    // 6.
    const auto weak = weakAs<QZTembrelInternal>();
    // The observer is in place before startUpGridLoadSequence runs, so a load that ends quickly is
    // not missed. The block captures a weak pointer because a strong one held by the notification
    // center would keep this object alive.
    platform::NotificationCenter::defaultCenter().addObserver(
        weak, kQZGridHasBeenLoadedNotification, nullptr, [weak](const platform::Notification& notice) {
            if (auto self = weak.lock())
                self->gridHasBeenLoaded(notice);
        });
    // 7, 8.
    auto grid = QZAppsGrid::sharedAppsGrid();
    // The grid already has its address, intervals and delegate from initMarketingParameters; the
    // load below must not start before that.
    QZNews::sharedNews()->checkForNewsIfNeeded(weakAs<QZNewsDelegate>());
    grid->startUpGridLoadSequence();
    // 9. A cached button picture is announced as a fresh one would be.
    if (grid->getGridItemButtonImage())
        performLater(kGridIconDelay, [](QZTembrelInternal& self) { self.gridIconIsAvailable(); });
    // 10.
    observeApplication();
    // 11.
    if (auto host = this->delegate()) {
        if (const auto key = host->PelmoraGetFlurryAppKey()) {
            const auto analytics = platform::AnalyticsService::current();
            // Both switches are turned off before startSession, so the session begins with them in
            // force. Without a key from the host no session is started.
            analytics->setSessionReportsOnCloseEnabled(false);
            analytics->setSessionReportsOnPauseEnabled(false);
            analytics->startSession(*key);
        }
    }
    // 12.
    showGridOnStartupHandler();
}

void QZTembrelInternal::initMarketingParameters(bool debug) {
    // Either test is enough to choose the tablet path. A phone in debug mode gets
    // "rest/parlane/v2/iPhone-devel/", a tablet outside it "rest/parlane/v2/iPad/".
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad ||
        QZAppsGrid::isIPad();
    const char* path = tablet ? (debug ? kTabletDebugGridPath : kTabletGridPath)
                              : (debug ? kPhoneDebugGridPath : kPhoneGridPath);
    auto grid = QZAppsGrid::sharedAppsGrid();
    // The paths have no leading slash, so the marker has to supply everything between "http" and
    // the path, separators included.
    grid->setAppsGridBaseURL("http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) + path);
    grid->setAppsGridRefreshInterval(debug ? kDebugRefreshInterval : kRefreshInterval);
    grid->setPushTokenRefreshInterval(debug ? kDebugPushTokenRefreshInterval : kPushTokenRefreshInterval);
    grid->setDelegate(weakAs<QZAppsGridDelegate>());
}

void QZTembrelInternal::observeApplication() {
    const auto weak = weakAs<QZTembrelInternal>();
    // The stored block outlives this function, so it copies the weak pointer and the handler; the
    // outer lambda may capture by reference because it is used only here.
    const auto observe = [&](const char* name, void (QZTembrelInternal::*handler)()) {
        platform::NotificationCenter::defaultCenter().addObserver(weak, name, nullptr,
                                                                  [weak, handler](const platform::Notification&) {
                                                                      if (auto self = weak.lock())
                                                                          ((*self).*handler)();
                                                                  });
    };
    observe(platform::kApplicationWillEnterForegroundNotification, &QZTembrelInternal::applicationWillEnterForeground);
    observe(platform::kApplicationDidEnterBackgroundNotification, &QZTembrelInternal::applicationDidEnterBackground);
    observe(platform::kApplicationWillTerminateNotification, &QZTembrelInternal::applicationWillTerminate);
}

// The object is passed as the target so that cancelPreviousPerformRequests(this) can find the
// call. The block also holds a strong reference, so the object lives until the call has run or
// been dropped.
void QZTembrelInternal::performLater(double delay, std::function<void(QZTembrelInternal&)> operation) {
    auto self = sharedAs<QZTembrelInternal>();
    platform::RunLoop::main().performAfterDelay(self, delay,
                                                [self, operation = std::move(operation)] { operation(*self); });
}

// ---- life cycle

void QZTembrelInternal::applicationDidEnterBackground() {
    marketingState().tembrelWasInBackground = true;
    QZAppsGrid::sharedAppsGrid()->updateUsageTime(true);
    // Drops the performLater calls that have not run yet, such as a news refresh queued by a
    // return to the foreground less than 0.2 s earlier.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

void QZTembrelInternal::applicationWillEnterForeground() {
    auto grid = QZAppsGrid::sharedAppsGrid();
    // Until the application has been in the background once, only the usage start time is reset.
    if (marketingState().tembrelWasInBackground) {
        grid->clearRequestsCounterPerSession();
        grid->updateAppsGridFromFile();
        QZSessionCounter::increaseCountDidEnterForeground();
        refreshNewsGridIfNeeded();
        grid->monitorPushNotificationStatusForSomeTime();
    }
    grid->resetUsageTimeStartTime();
}

void QZTembrelInternal::applicationWillTerminate() {
    QZAppsGrid::sharedAppsGrid()->updateUsageTime(true);
}

void QZTembrelInternal::refreshNewsGridIfNeeded() {
    // The display state is reset at once, while the check itself waits and can still be cancelled
    // by going to the background.
    QZNews::sharedNews()->resetNewsDisplayState();
    performLater(kRefreshDelay, [](QZTembrelInternal& self) { self.refreshNewsGridIfNeededDelayed(); });
}

void QZTembrelInternal::refreshNewsGridIfNeededDelayed() {
    QZNews::sharedNews()->checkForNewsIfNeeded(weakAs<QZNewsDelegate>());
    auto grid = QZAppsGrid::sharedAppsGrid();
    grid->updateGridItemsIfNeeded();
    // While an update is in progress the two steps that work on the local grid items are skipped;
    // the attempt to show pending news below is made either way.
    if (!grid->gridUpdateInProgress()) {
        grid->preloadGridItemImages();
        QZAppsGridInstalls::sharedInstalls()->updateInstalledAppsWithLocalGridApps();
    }
    PelmoraNewsNewSplashScreenReady();
}

void QZTembrelInternal::showGridOnStartupHandler() {
    auto host = delegate();
    if (!host || host->PelmoraShouldShowGridAfterInitialized() != true)
        return;
    // Asked only after the host has agreed. Even then the grid opens only if
    // showAppsGridViewIfAvailable finds something to display.
    if (QZAppsGrid::canShowGridAfterMinTimeInterval(kStartupGridMinInterval))
        showAppsGridViewIfAvailable();
}

void QZTembrelInternal::gridHasBeenLoaded(const platform::Notification&) {
    // The flag changes at once, but the host hears of it through performLater, so its callback
    // runs outside the delivery of the notification.
    gridHasBeenLoaded_ = true;
    performLater(kGridLoadedDelay, [](QZTembrelInternal& self) { self.callGridDidLoadAndUpToDate(); });
}

void QZTembrelInternal::callGridDidLoadAndUpToDate() {
    if (auto host = delegate())
        host->PelmoraAppsGridDidLoadAndUpToDate();
}

// Reached as the grid's delegate method and also from the start when a picture was already cached.
// The answer is true even when no host is left to tell.
bool QZTembrelInternal::gridIconIsAvailable() {
    if (auto host = delegate())
        host->PelmoraAppsGridButtonDidLoad();
    return true;
}

void QZTembrelInternal::PelmoraNewsDidClose() {
    if (auto host = delegate())
        host->PelmoraNewsDidDisappear();
}
