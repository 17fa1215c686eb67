// What the application delegate does after launch: grid loads, the once-per-run ad start, push
// and local notifications, termination, memory warnings and clearing the social logins.

#include "app/TuftinAppDelegate.h"

#include "shell/ShellConstants.h"
#include "app/detail/AppState.h"

#include "ads/interstitial/QZInterstitialAdsController.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/news/QZNews.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/tembrel/QZTembrel.h"
#include "marketing/RiduZoviRido.h"
#include "minigames/TuftinResourceManager.h"
#include "scene/animation/SoundAnimation.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/QZRenrenSessionManager.h"
#include "sharing/QZTellyAgreementHelper.h"
#include "sharing/services/youtube/QZYouTubeSessionManager.h"
#include "store/purchase/PurchasePacks.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/status/QZCharacterStatusWithRewards.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/controllers/ViewController.h"

namespace {

// The delays count from the call that schedules them and spread the work out: the rewards check
// runs 2 seconds after a grid load, and once ads start, rewarded ads follow after 2 seconds,
// interstitials and floaters after 3, and the resource download after 10.
constexpr double kRewardsCheckDelay = 2.0;
constexpr double kAdRewardsDelay = 2.0;
constexpr double kInterstitialsDelay = 3.0;
constexpr double kFloaterDelay = 3.0;
constexpr double kResourceDownloadDelay = 10.0;

// A rewarded-video provider is enabled when its pack pays something, or pays "-1" (the server's
// amount).
constexpr int kServerRewardAmount = -1;

// Holds the once-per-run marks outside the delegate: adsStarted, adRewardsDelegateSet and
// interstitialLoadingStarted.
app::detail::AppState& state() {
    return app::detail::appState();
}

// The alert text of a push payload: a string, or the "body" of an alert dictionary.
std::optional<std::string> alertText(const platform::Value& alert) {
    if (alert.isString())
        return *alert.string();
    // A dictionary whose "body" is missing or not a string gives no text, and so no alert.
    if (const auto* fields = alert.dictionary())
        if (const auto* body = fields->find("body"); body && body->isString())
            return *body->string();
    return std::nullopt;
}

} // namespace

// Runs for every posted grid load. Updating the provider offers and registering for push belong to
// the first load only; the reward checks and the second notification are repeated each time.
void TuftinAppDelegate::gridHasBeenLoaded(const platform::Notification& notification) {
    (void)notification;
    auto& center = platform::NotificationCenter::defaultCenter();
    if (!gridHasBeenLoaded_) {
        center.post(kUpdateAppProviderOffersNotification);
        registerForPushIfEnabled();
    }
    // Does nothing while characterStatus_ is unset, as when the grid loads inside
    // startUpGridLoadSequence; launchTheApp repeats the check once the status is loaded.
    checkGCRewardsStatus();
    center.post(kGridHasBeenLoadedNotification);
    // The perform keeps the delegate alive until it runs.
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kRewardsCheckDelay, [self = sharedAs<TuftinAppDelegate>()] { self->checkForRewardsOnGAE(); },
        "checkForRewardsOnGAE");
    // Set after the first-load test above, which reads it, and before startPrecachingAds, which
    // returns at once while it is false.
    gridHasBeenLoaded_ = true;
    startPrecachingAds();
}

void TuftinAppDelegate::registerForPushNotifications() {
    // A session count of 1 does not register; from 2 on it does, provided
    // handlePushNotificationsAtLaunch has already set canRegisterForPush_.
    if (canRegisterForPush_ && QZSessionCounter::getCount() > 1)
        RiduZoviRido::sharedRiduZoviRido()->registerForPushNotifications();
}

void TuftinAppDelegate::startPrecachingAds() {
    // Both conditions must hold, in whichever order they come true, and the ads start once per
    // run. A call that comes too early leaves no mark, so a later one can still start them.
    if (!canStartPrecachingAds_ || !gridHasBeenLoaded_ || state().adsStarted)
        return;
    state().adsStarted = true;
    auto& loop = platform::RunLoop::main();
    // Each perform keeps the delegate alive until it runs.
    const auto self = sharedAs<TuftinAppDelegate>();
    loop.performAfterDelay(self, kAdRewardsDelay, [self] { self->initQZAdRewards(); }, "initQZAdRewards");
    loop.performAfterDelay(self, kInterstitialsDelay, [self] { self->initQZInterstitialAds(); },
                           "initQZInterstitialAds");
    loop.performAfterDelay(self, kFloaterDelay, [self] { self->initQZFloaterAds(); }, "initQZFloaterAds");
    QZPremiumAdManager::sharedManager()->initAndLoadNewAd();
    loop.performAfterDelay(self, kResourceDownloadDelay, [self] { self->backgroundResourceDownload(); },
                           "backgroundResourceDownload");
}

// Gives the controller its list of providers on every call, but sets the delegate and loads an ad
// on the first call only.
void TuftinAppDelegate::initQZAdRewards() {
    const auto packs = PurchasePacks::sharedPacks();
    std::vector<std::string> enabled;
    for (const auto& id : QZTembrel::getAdRewardsProviders()) {
        // An amount of 5 or -1 enables the provider; 0 or -2 leaves it out. Without purchase packs
        // each amount is 0, so the list ends up empty.
        const int amount = packs ? packs->getRewardAmountForPackId(id) : 0;
        if (amount > 0 || amount == kServerRewardAmount)
            enabled.push_back(id);
    }
    const auto controller = QZAdRewardsController::sharedController();
    controller->setAdProviders(std::move(enabled));
    if (state().adRewardsDelegateSet)
        return;
    // Marked before the infinite pack is looked at, so an owner's first call also uses up the one
    // attempt of this run.
    state().adRewardsDelegateSet = true;
    // An owner of the infinite pack never needs a rewarded video.
    const auto status = std::dynamic_pointer_cast<TuftinCharacterStatus>(characterStatus_);
    if (status && status->hasInfinityPack())
        return;
    controller->setDelegate(characterStatus_);
    controller->loadNewRewardedAd();
}

void TuftinAppDelegate::initQZInterstitialAds() {
    // Returns before the loading mark is set, so a refusal now does not stop a later call from
    // loading.
    if (!canShowInterstitialAd())
        return;
    const auto controller = QZInterstitialAdsController::sharedController();
    controller->setAdProviders(RiduZoviRido::sharedRiduZoviRido()->fullScreenAdProvidersList().value_or(
        std::vector<std::string>{}));
    // Set on every call, ahead of the loading mark, so a repeated call hands the controller the
    // current scene.
    controller->setDelegate(appViewController_);
    if (state().interstitialLoadingStarted)
        return;
    state().interstitialLoadingStarted = true;
    controller->startLoadingNewAd();
}

void TuftinAppDelegate::backgroundResourceDownload() {
    TuftinResourceManager::sharedInstance()->startDownloading();
}

void TuftinAppDelegate::checkGCRewardsStatus() {
    if (characterStatus_)
        characterStatus_->checkRewardsStatus();
}

void TuftinAppDelegate::checkForRewardsOnGAE() {
    // The cast gives null both for a missing status and for one without rewards, and then nothing
    // is sent.
    if (auto status = std::dynamic_pointer_cast<QZCharacterStatusWithRewards>(characterStatus_)) {
        status->getRewardsFromServer();
        status->sendReceiptsAndTransactions();
    }
}

void TuftinAppDelegate::pushForceGridNewsRefresh() {
    RiduZoviRido::invalidateLastCheckDate();
    QZNews::invalidateLastCheckDate();
}

void TuftinAppDelegate::handleLocalNotificationsAtLaunch(const platform::Dictionary& options) {
    // The presence of the key is enough; the flag is only ever raised here, not lowered.
    if (options.contains(platform::kApplicationLaunchOptionsLocalNotificationKey))
        didReceiveLocalNotification_ = true;
}

void TuftinAppDelegate::resetAllSettings() {
    if (facebookSsoManager_)
        facebookSsoManager_->clearSessionData();
    QZTellyAgreementHelper().clear();
    QZYouTubeSessionManager::logout();
    QZRenrenSessionManager::logout();
    auto& defaults = platform::UserDefaults::standard();
    // Withdrawn after the logins are cleared: a run that ends midway leaves the request standing
    // for the next start.
    defaults.setBool(kSettingClearLoginData, false);
    defaults.synchronize();
}

void TuftinAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                         const platform::Data& token) {
    (void)application;
    RiduZoviRido::sharedRiduZoviRido()->registerPushNotificationsToken(token);
}

void TuftinAppDelegate::didFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                                         const platform::Error& error) {
    (void)application;
    (void)error;
    // A failed registration is passed on as an empty token through the same call that takes a real
    // one.
    RiduZoviRido::sharedRiduZoviRido()->registerPushNotificationsToken(std::nullopt);
}

// A payload {"aps":{"alert":"Hi"}} shows the alert and, with the icon's badge at 0, stops after
// the rewards check. With "badge":3 added, no alert is shown, but the refresh is forced and the
// icon's badge is cleared.
void TuftinAppDelegate::didReceiveRemoteNotification(platform::Application& application,
                                                     const platform::Dictionary& payload) {
    const auto self = shared_from_this();
    const platform::Value& aps = payload.get("aps");
    const platform::Dictionary* fields = aps.dictionary();
    const platform::Value* badge = fields ? fields->find("badge") : nullptr;
    const platform::Value* alert = fields ? fields->find("alert") : nullptr;
    // A badge of 0 still counts as a badge, since only a missing or null value does not.
    const bool hasBadge = badge && !badge->isNull();
    if (alert && !hasBadge)
        if (auto text = alertText(*alert))
            platform::AlertView::create("", *text, {}, std::string("OK"))->show();

    // The mark of an earlier check is taken back before checkForRewardsOnGAE asks the server
    // again.
    if (auto status = std::dynamic_pointer_cast<QZCharacterStatusWithRewards>(characterStatus_))
        status->setDidCheckForRewards(false);
    checkForRewardsOnGAE();

    // The icon's badge is enough by itself: a payload without a badge still counts as a push while
    // the icon shows one.
    if (application.applicationIconBadgeNumber() <= 0 && !hasBadge)
        return;
    didReceivePushNotification_ = true;
    pushForceGridNewsRefresh();
    if (characterStatus_)
        characterStatus_->checkIfReceivedPushNotification();
    application.setApplicationIconBadgeNumber(0);
}

void TuftinAppDelegate::didReceiveLocalNotification(platform::Application& application,
                                                    const platform::LocalNotification& notification) {
    (void)application;
    (void)notification;
    if (auto status = std::dynamic_pointer_cast<TuftinCharacterStatus>(characterStatus_))
        status->recalculateDailyReminder();
}

void TuftinAppDelegate::applicationWillTerminate(platform::Application& application) {
    (void)application;
    // Done ahead of the early return, so the observer goes whether or not the launch was reached.
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
    // During resource preparation there is nothing to save and no statistics to log.
    if (!didLaunchTheAppAfterExtract_)
        return;
    saveSettings();
    // Relies on the check above, because launchTheApp is what installs the shared analytics
    // object.
    QZAnalitics::sharedQZAnalitics()->logAppStats();
}

void TuftinAppDelegate::applicationDidReceiveMemoryWarning(platform::Application& application) {
    (void)application;
    SoundAnimation::clearStaticContent();
}
