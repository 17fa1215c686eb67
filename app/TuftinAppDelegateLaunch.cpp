// How the application delegate starts the application: the deferred start behind the converter
// screen, the launch sequence in its fixed order, the main scene and the launch URL.

#include "app/TuftinAppDelegate.h"

#include "app/convert/QZConvertOnStartViewController.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/QZUINavigationController.h"
#include "shell/foundation/QZUtils.h"
#include "shell/ShellConstants.h"

#include "ads/QZConvTracker.h"
#include "ads/QZVannicAdManager.h"
#include "character/MirrowViewController.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/grid/AppsGridOffers.h"
#include "marketing/MarketingConstants.h"
#include "marketing/NetworkActivityIndicator.h"
#include "marketing/news/PelmoraNews.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/analytics/QZFlurryIds.h"
#include "marketing/tembrel/QZTembrel.h"
#include "marketing/RiduZoviRido.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/controller/VessioViewController.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "store/purchase/QZPurchaseManager.h"
#include "store/Settings.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Terminate.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/store/StoreService.h"
#include "platform/ui/app/LocalNotification.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/WebView.h"

#include <algorithm>
#include <cctype>

namespace {

// After the scene is up: a few frames at 60 a second, and the launch's own work settled.
constexpr double kPageHelperDelaySeconds = 1;

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// The size check comes first because this form of std::equal reads b for the whole length of a.
// The characters are taken as unsigned char since std::tolower is undefined for negative values.
// "NIVEL" and "nivel" both match "Nivel"; "Nivel2" fails on its size alone.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string documentsFile(const char* name) {
    return QZUtils::documentsPath(name);
}

// The text of a launch-options URL entry: a URL value or its string.
std::optional<std::string> launchUrlText(const platform::Dictionary& options) {
    const platform::Value* value = options.find(platform::kApplicationLaunchOptionsURLKey);
    if (!value)
        return std::nullopt;
    if (const auto* url = value->url())
        return url->text;
    // An entry that is neither a URL nor a string counts as no URL, just as a missing entry does.
    if (const auto* text = value->string())
        return *text;
    return std::nullopt;
}

} // namespace

// There are two ways on from here. With files to convert, this returns true at once and
// launchTheApp runs later, from QZConvertOnStartDone; otherwise launchTheApp runs before this
// returns.
bool TuftinAppDelegate::didFinishLaunchingWithOptions(platform::Application& application,
                                                      const platform::Dictionary& options) {
    // Kept for the deferred start: QZConvertOnStartDone is given no options and reads these back
    // through appLaunchOptions().
    setAppLaunchOptions(options);
    removeStaleTemporaryFiles();
    // The program supplies the window; one is made where nothing did.
    if (!window_)
        window_ = platform::Window::create();
    // The window has to exist by now, since the converter is made its root controller without a
    // check.
    if (convertFilesOnStart())
        return true;
    return launchTheApp(application, options);
}

void TuftinAppDelegate::removeStaleTemporaryFiles() {
    const std::size_t removed = platform::FileSystem::removeStaleTemporaryFiles(platform::Sandbox::home()) +
                                platform::Keychain::removeStaleTemporaryFiles();
    if (removed > 0)
        platform::Log::info(platform::format("removed %zu temporary files of interrupted saves", removed));
}

// Returns false without touching the window when there is nothing to do. Otherwise the converter
// is stored, given its delegate and shown before startTasks, so that a converter that finishes
// quickly already has someone to tell. Its delegate link is weak, while convertController_ owns
// it.
bool TuftinAppDelegate::convertFilesOnStart() {
    auto converter = QZConvertOnStartViewController::create();
    if (!converter->hasTasksToDo())
        return false;
    convertController_ = converter;
    converter->setDelegate(std::weak_ptr<QZConvertOnStartDelegate>(sharedAs<TuftinAppDelegate>()));
    window_->setRootViewController(converter);
    window_->makeKeyAndVisible();
    converter->startTasks();
    return true;
}

// The deferred entry into the launch. It makes the same call as didFinishLaunchingWithOptions,
// with the shared application and the stored options, so a push or URL start survives the
// conversion.
void TuftinAppDelegate::QZConvertOnStartDone() {
    launchTheApp(platform::Application::shared(), appLaunchOptions());
}

void TuftinAppDelegate::checkLibVersion(const std::string& version) {
    // A different library is a build mismatch, not a condition the app could run through.
    if (version != kLibVersion)
        platform::terminate(1);
}

// The order of the steps matters. Whatever changes the grid or news request (push state, version
// check, URL parameters, settings) comes before checkForNewsIfNeeded and startUpGridLoadSequence,
// and the launch URL is read before the scene is built from currentAppID_.
bool TuftinAppDelegate::launchTheApp(platform::Application& application, const platform::Dictionary& options) {
    // Holds the delegate to the end of the sequence, even if a step lets go of the last other
    // reference.
    const auto self = shared_from_this();
    // While this is false, saveSettings and applicationWillTerminate save nothing. The program
    // also polls it to learn when the script and the run's seconds may start counting.
    didLaunchTheAppAfterExtract_ = true;
    QZUtils::appUUID();
    application.silenceStandardStreams();
    checkLibVersion(QZTembrel::getLibVersion());
    QZConvertOnStartViewController::manageDoNotBackupState();
    QZUtils::migrateToCachesAndFlagDoNotBackup(kVideoThumbnailFolder);
    checkIfDisplayTypeChanged();

    PelmoraNews::sharedNews();
    const auto grid = RiduZoviRido::sharedRiduZoviRido();
    AppsGridOffers::sharedOffers();
    QZAnalitics::setSharedQZAnalitics(std::make_shared<QZAnalitics>());
    facebookSsoManager_ = QZFacebookSsoManager::create();
    // Has to precede the news check and the grid load: it may set the longer news wait and the
    // rewarded-push parameter, and it sets canRegisterForPush_, which the first grid load needs to
    // register for push.
    handlePushNotificationsAtLaunch(application, options);
    // Runs before the grid load, because after a version change it deletes the grid's stored data
    // file.
    checkIfBundleVersionChanged();
    NetworkActivityIndicator::init();

    // The grid parameters are added before the load sequence starts, so its first request can
    // carry them. "cm" is "1" in child mode and "0" otherwise.
    grid->addOptionalUrlParameter(platform::format("%d", childMode() ? 1 : 0), "cm");
    grid->addOptionalUrlParameter(RiduZoviRido::makeBooleanString(platform::StoreService::current()->canMakePayments()),
                                  "iape");
    loadSettings();
    // Needs loadSettings first: until then settings_ holds no record, and the upgrade would be
    // reported as not bought.
    grid->setInAppPurchaseUpgrade(settings_ && settings_->isOnlyRealUpgradePacketActive());
    PelmoraNews::sharedNews()->checkForNewsIfNeeded({});

    // Observed before the sequence starts: without a server update it posts at once.
    std::weak_ptr<TuftinAppDelegate> weakSelf = sharedAs<TuftinAppDelegate>();
    platform::NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), kQZGridHasBeenLoadedNotification, nullptr, [weakSelf](const platform::Notification& notice) {
            if (auto delegate = weakSelf.lock())
                delegate->gridHasBeenLoaded(notice);
        });
    grid->startUpGridLoadSequence();

    application.setStatusBarHidden(true);
    QZReachabilityObserver::sharedObserver();
    QZConvTracker::start();
    // Without an id no session is started. Both report switches are turned off before
    // startSession, so they already hold when the session begins.
    if (const auto key = QZFlurryIds::getFlurryId()) {
        const auto analytics = platform::AnalyticsService::current();
        analytics->setSessionReportsOnCloseEnabled(false);
        analytics->setSessionReportsOnPauseEnabled(false);
        analytics->startSession(*key);
    }
    QZVannicAdManager::initAds();
    PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());

    characterStatus_ = TuftinCharacterStatus::loadStatus();
    characterStatus_->processCompletedAppsGridOffers();
    characterStatus_->checkIfReceivedPushNotification();
    // The grid loaded at startUpGridLoadSequence, before the status existed: its rewards check
    // found nothing to check then.
    if (gridHasBeenLoaded_)
        checkGCRewardsStatus();
    QZPurchaseManager::sharedManager();
    // Comes after facebookSsoManager_ is created, so its session is cleared too, and before
    // handleUrl, so that a login brought back by the launch URL is not wiped by the reset.
    if (shouldResetSettings())
        resetAllSettings();

    didStartViaOpenUrl_ = false;
    if (const auto url = launchUrlText(options)) {
        didStartViaOpenUrl_ = true;
        // Sets currentAppID_ from the URL, which initMainView then opens. Called after
        // initMainView, it would leave the first scene on the wrong app.
        handleUrl(*url);
    }
    initMainView(currentAppID_);
    // The scene exists only once initMainView has run, and it learns how the app was started
    // before the window shows it.
    if (auto scene = std::dynamic_pointer_cast<VessioViewController>(appViewController_))
        scene->setDidStartViaOpenURL(didStartViaOpenUrl_);
    // Takes the place of the converter as root when the start was deferred.
    window_->setRootViewController(navController_);
    window_->makeKeyAndVisible();
    // The next page's helper warms up once the scene is up and has drawn its first frames (a page
    // asked for before then starts one of its own): its start and warm-up never slow a launch.
    platform::RunLoop::main().scheduleTimer(kPageHelperDelaySeconds, platform::Timer::Repeats::No,
                                            [](platform::Timer&) { platform::WebView::prepareForPages(); });

    // Coming back from a Facebook sign-on is not counted as a launch.
    if (!isSingleSignOnStart_) {
        platform::Dictionary args;
        // A push takes precedence over a URL: a nonzero badge together with a launch URL gives
        // "notification", the URL alone gives "grid", and neither gives "homescreen".
        args.set("launchedVia", didReceivePushNotification_ ? "notification"
                                : didStartViaOpenUrl_      ? "grid"
                                                           : "homescreen");
        if (VessioViewController::isAppUpgradePacketActive())
            args.set("childMode", childMode() ? "on" : "off");
        QZAnalitics::event(kAppLaunchedEvent, args);
    }
    return true;
}

// Compares the resolution string with the one saved by the last run. An equal string ends the
// check, a different one sets didDisplayTypeChange_ and forces a refresh, and a missing file, as
// on a first run, only has the current string written.
void TuftinAppDelegate::checkIfDisplayTypeChanged() {
    const std::string current = RiduZoviRido::getDisplayResolutionStr();
    const std::string path = documentsFile(kDisplayResFileName);
    const auto stored = platform::FileSystem::readText(path);
    if (stored == current)
        return;
    if (stored) {
        didDisplayTypeChange_ = true;
        pushForceGridNewsRefresh();
    }
    // A failed write only means the check runs again next time.
    platform::FileSystem::writeTextAtomically(path, current);
}

// Unlike the display check, a missing file counts as a change here, so a first run also forces the
// refresh and removes the grid's data file. The new version is written last: a run cut short
// before that repeats the check at the next start.
void TuftinAppDelegate::checkIfBundleVersionChanged() {
    const std::string current = QZAppsGridItem::getAppVersion();
    const std::string path = documentsFile(kBundleVersionFileName);
    if (platform::FileSystem::readText(path) == current)
        return;
    pushForceGridNewsRefresh();
    platform::FileSystem::removeItem(RiduZoviRido::dataFilePath());
    platform::FileSystem::writeTextAtomically(path, current);
}

void TuftinAppDelegate::handlePushNotificationsAtLaunch(platform::Application& application,
                                                        const platform::Dictionary& options) {
    canRegisterForPush_ = true;
    // The payload is passed on whatever the badge says; an entry that is not a dictionary is
    // ignored.
    if (const auto* payload = options.find(platform::kApplicationLaunchOptionsRemoteNotificationKey))
        if (const auto* fields = payload->dictionary())
            QZTembrel::setPushNotificationPayload(*fields);
    // The icon's badge, not the payload, tells whether a push message opened the app.
    didReceivePushNotification_ = application.applicationIconBadgeNumber() != 0;
    // Cleared only after it was read above. Left standing, it would make the next start look like
    // a push start too.
    application.setApplicationIconBadgeNumber(0);
    if (!didReceivePushNotification_)
        return;
    PelmoraNews::sharedNews()->setWaitLongerAtStartup(true);
    RiduZoviRido::sharedRiduZoviRido()->setSendRewardedPushParam(true);
    pushForceGridNewsRefresh();
}

// Builds a new scene for the app id and puts it on the navigation stack. The first call creates
// the navigation controller; later calls, such as those from switchToAppID, replace what it shows.
// A missing id becomes the empty string.
void TuftinAppDelegate::initMainView(const std::optional<std::string>& appID) {
    QZAnalitics::sharedQZAnalitics();
    auto scene = VessioViewController::create<MirrowViewController>();
    scene->setInterfaceName(isTablet() ? kTabletSceneInterface : kPhoneSceneInterface);
    const std::string id = appID.value_or("");
    SoundAnimation::setDefaultAppID(id);
    SoundAnimation::clearStaticContent();
    scene->setAppRecordSampleRate();
    AnimRecording::releaseSharedRecording();

    // Set before the navigation stack changes, because didShowViewController compares the shown
    // controller with this member.
    appViewController_ = scene;
    currentAppID_ = id;
    PelmoraNews::sharedNews()->setDelegate(scene);

    if (!navController_) {
        navController_ = QZUINavigationController::create(scene);
        navController_->setDelegate(std::weak_ptr<platform::NavigationControllerDelegate>(sharedAs<TuftinAppDelegate>()));
        navController_->setNavigationBarHidden(true);
        navController_->setNavigationBarStyle(platform::NavigationController::BarStyle::BlackTranslucent);
        return;
    }
    // Reached only when a navigation controller already exists: the first scene keeps the launch
    // URL, a later switch drops it.
    startUrl_.reset();
    if (equalsIgnoringCase(id, "Nivel")) {
        // The new scene goes under the old top, which the animated pop then takes away.
        auto top = navController_->topViewController();
        std::vector<std::shared_ptr<platform::ViewController>> stack{scene};
        if (top)
            stack.push_back(top);
        // The stack becomes [new, old] without animation, and the pop leaves [new], so the switch
        // looks like going back. The other ids replace the stack with an animation instead.
        navController_->setViewControllers(std::move(stack), false);
        navController_->popToRootViewControllerAnimated(true);
        return;
    }
    navController_->setViewControllers({scene}, true);
}

void TuftinAppDelegate::didShowViewController(platform::NavigationController& navigation,
                                              platform::ViewController& controller, bool animated) {
    (void)navigation;
    (void)animated;
    // Compared by address: a scene that initMainView has since replaced, or any other pushed
    // controller, gets no call.
    if (&controller != appViewController_.get())
        return;
    if (auto scene = std::dynamic_pointer_cast<VessioViewController>(appViewController_))
        scene->navigationControllerDidShowMe();
}

// Only records what the URL asks for; no scene is built here. A URL that does not parse changes
// nothing, and one without an app id leaves currentAppID_ empty.
void TuftinAppDelegate::handleUrl(const std::string& url) {
    const auto parsed = platform::Url::parse(url);
    if (!parsed)
        return;
    if (facebookSsoManager_ && facebookSsoManager_->determineIfComingFromFacebookAndLoadSessionData(url))
        isSingleSignOnStart_ = true;
    startUrl_ = parsed->absoluteString();
    currentAppID_ = getAppIDFromOpenUrl(parsed->absoluteString()).value_or("");
}

void TuftinAppDelegate::switchToAppID(const std::optional<std::string>& appID) {
    getDelegate()->initMainView(appID);
}
