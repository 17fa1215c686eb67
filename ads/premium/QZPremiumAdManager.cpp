/*
 * Decides when the premium ad may load and appear, and relays its life to the rest of the
 * application as notifications. initAndLoadNewAd creates the controller and schedules
 * loadRichMediaAd; displayRichMediaAdForPosition later checks the gate, the position and readiness
 * before it hands the controller a root and shows the ad. The controller answers through the
 * delegate methods at the end, which keep shown_ and expanded_ up to date for the closing methods.
 * The once-per-run flags live in AdsGlobals, the time of the last display in the user defaults.
 */
#include "ads/premium/QZPremiumAdManager.h"

#include "ads/AdsGlobals.h"
#include "ads/AdsHost.h"
#include "ads/premium/QZPremiumAdHooks.h"
#include "ads/premium/QZPremiumAdsController.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/RiduZoviRido.h"
#include "shell/VessioAppDelegate.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/controllers/ViewController.h"

#include <algorithm>

namespace {

std::shared_ptr<QZPremiumAdHooks> mainSceneHooks() {
    auto delegate = VessioAppDelegate::getDelegate();
    // Null as well when the main view controller does not implement the hooks. The callers then
    // answer with no queries, no default position and no floater.
    return delegate ? std::dynamic_pointer_cast<QZPremiumAdHooks>(delegate->getMainViewController()) : nullptr;
}

} // namespace

std::shared_ptr<QZPremiumAdManager> QZPremiumAdManager::sharedManager() {
    auto& shared = AdsGlobals::shared().premiumAdManager;
    if (!shared)
        shared = std::make_shared<QZPremiumAdManager>();
    return shared;
}

QZPremiumAdManager::~QZPremiumAdManager() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

bool QZPremiumAdManager::closeRichMediaFloaterAdIfShown() {
    return sharedManager()->closeRichMediaFloaterAd();
}

bool QZPremiumAdManager::isThisLastRootController(const std::shared_ptr<platform::Object>& controller) {
    std::shared_ptr<platform::Object> root = sharedManager()->lastRoot_.lock();
    // The null test keeps a null controller from matching when there is no last root or it is
    // already gone.
    return root && root == controller;
}

void QZPremiumAdManager::logInContextAdRequestEvent(const std::optional<std::string>& position) {
    auto& sent = AdsGlobals::shared().premiumEventSent;
    // The idle position returns before the flag is set, so it does not use up the run's one event.
    if (position == kIdleAnimsPosition || sent)
        return;
    sent = true;
    auto country = RiduZoviRido::sharedRiduZoviRido()->clientCountryCode().value_or("");
    if (country.empty())
        country = "unknown";
    // The country is the key and the position the value; a missing or empty position is sent as
    // "default".
    QZAnalitics::event(kInContextEvent,
                       platform::Dictionary{{country, position && !position->empty() ? *position : "default"}});
}

void QZPremiumAdManager::initAndLoadNewAd() {
    ++loadRequestCount_;
    // While a controller exists, further calls are only counted. After removeAds the next call
    // makes a new controller and schedules a load again.
    if (controller_)
        return;
    controller_ = std::make_shared<QZPremiumAdsController>();
    controller_->setDelegate(std::static_pointer_cast<QZPremiumAdManager>(shared_from_this()));
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kLoadDelay, [this] { loadRichMediaAd(); },
                                                "loadRichMediaAd");
}

void QZPremiumAdManager::loadRichMediaAd() {
    auto& loaded = AdsGlobals::shared().premiumLoadedThisRun;
    if (loaded || !controller_)
        return;
    // Set before the gate is tested, so a closed gate also uses up the run's load; reloadPremiumAd
    // clears the flag for another try.
    loaded = true;
    if (!canShowRichMediaAd()) {
        note("gate closed");
        return;
    }
    note("load");
    // The queries must be in place before the request, because the controller matches them against
    // the HTML when the response arrives.
    controller_->setHtmlSearchQueries(getRichMediaAdHtmlSearchQueries());
    controller_->requestNewAd();
}

void QZPremiumAdManager::reloadPremiumAd() {
    // Lifts only the once-per-run limit. The gate is still tested, and the controller ignores a
    // request while an ad is loading or ready.
    AdsGlobals::shared().premiumLoadedThisRun = false;
    loadRichMediaAd();
}

void QZPremiumAdManager::removeAds() {
    if (!controller_)
        return;
    controller_->setRootViewController({});
    // Detached before it is dropped, so a controller still held elsewhere no longer reports here.
    controller_->setDelegate({});
    controller_.reset();
}

bool QZPremiumAdManager::canShowRichMediaAd() {
    if (!controller_ || VessioAppDelegate::didBuyAnything())
        return false;
    const double timespan = RiduZoviRido::sharedRiduZoviRido()->adRichMediaTimespan();
    // A timespan of 4 or less keeps the premium ad off altogether.
    if (timespan <= 4)
        return false;
    const double last = platform::UserDefaults::standard().doubleForKey(kRichMediaAdTimeKey);
    // With a timespan of 300 and a last display at 1000, the gate is closed up to and including
    // 1300 and open after it.
    return last < 100 || timespan + last < platform::Clock::shared().now();
}

void QZPremiumAdManager::resetRichMediaAdTime() {
    platform::UserDefaults::standard().setDouble(kRichMediaAdTimeKey, platform::Clock::shared().now());
}

std::optional<std::vector<std::string>> QZPremiumAdManager::getRichMediaAdHtmlSearchQueries() {
    auto hooks = mainSceneHooks();
    return hooks ? hooks->getRichMediaAdHtmlSearchQueries() : std::nullopt;
}

std::optional<std::string> QZPremiumAdManager::getRichMediaAdHtmlDefaultPos() {
    auto hooks = mainSceneHooks();
    return hooks ? hooks->getRichMediaAdHtmlDefaultPos() : std::nullopt;
}

bool QZPremiumAdManager::isRichMediaFloaterAdPos(const std::string& position) {
    auto hooks = mainSceneHooks();
    return hooks && hooks->isRichMediaFloaterAdPos(position);
}

bool QZPremiumAdManager::canShowRichMediaAdForPosition(const std::optional<std::string>& position) {
    // No position means no restriction, whatever the HTML names.
    if (!position)
        return true;
    std::vector<std::string> matches = controller_ ? controller_->htmlSearchResults() : std::vector<std::string>{};
    // The default counts only when the HTML matched nothing. With the single match "a" and the
    // default "b", "a" is allowed and "b" is not.
    if (matches.empty())
        if (auto fallback = getRichMediaAdHtmlDefaultPos())
            matches.push_back(*fallback);
    return std::find(matches.begin(), matches.end(), *position) != matches.end();
}

bool QZPremiumAdManager::isRichMediaFloaterAdShown() {
    // The main scene is asked at the time of the call, so the answer follows its present list of
    // floater positions, not the one at display time.
    return lastPosition_ && shown_ && isRichMediaFloaterAdPos(*lastPosition_);
}

bool QZPremiumAdManager::closeRichMediaFloaterAd() {
    if (!isRichMediaFloaterAdShown())
        return false;
    if (controller_)
        controller_->closeAdIfDisplayed();
    return true;
}

bool QZPremiumAdManager::closeRichMediaAdIfNotExpanded() {
    // While the ad's full-screen view is open, the floater beneath it is left alone.
    if (expanded_)
        return false;
    return closeRichMediaFloaterAd();
}

bool QZPremiumAdManager::isRichMediaAdForPositionReady(const std::optional<std::string>& position) {
    return canShowRichMediaAdForPosition(position) && controller_ && controller_->isAdReady();
}

bool QZPremiumAdManager::displayRichMediaAdForPosition(const std::string& position,
                                                       const std::shared_ptr<platform::ViewController>& rootController) {
    if (!canShowRichMediaAd())
        return false;
    if (AdsHost::shared().isRecording())
        return false;
    logInContextAdRequestEvent(position);
    // controller_ is not null here, since canShowRichMediaAd has already refused without one.
    if (!canShowRichMediaAdForPosition(position) || !controller_->isAdReady()) {
        note("refused " + position);
        return false;
    }
    // Holds the manager through the calls out to the controller and the screen, which could
    // release its last owner.
    auto keepAlive = shared_from_this();
    const bool floater = isRichMediaFloaterAdPos(position);
    // Set before displayAd, which passes the flag to the view and starts the display timeout only
    // when it is false.
    controller_->setShouldCreateTransparentView(floater);
    if (floater)
        controller_->setAdFrameToFullScreen();
    controller_->setRootViewController(rootController);
    lastRoot_ = rootController;
    if (!controller_->displayAd()) {
        note("refused " + position);
        return false;
    }
    // Both times restart only after a successful display, so a refused one does not delay the next
    // ad.
    resetRichMediaAdTime();
    VessioAppDelegate::resetInterstitialAdTime();
    shown_ = true;
    lastPosition_ = position;
    note("shown " + position + (floater ? " floater" : " normal"));
    if (auto hooks = std::dynamic_pointer_cast<QZPremiumAdHooks>(rootController))
        hooks->QZPremiumAdManagerWillShowAd(floater);
    return true;
}

void QZPremiumAdManager::QZPremiumAdWillPresentModalView(QZPremiumAdsController&) {
    auto keepAlive = shared_from_this();
    platform::NotificationCenter::defaultCenter().post(kWillShowNotification);
    // Set after the post, so observers of the notification still read isExpanded as false.
    expanded_ = true;
}

void QZPremiumAdManager::QZPremiumAdDidDismissModalView(QZPremiumAdsController&) {
    auto keepAlive = shared_from_this();
    // Cleared before the post, so an observer can already close the floater with
    // closeRichMediaAdIfNotExpanded.
    expanded_ = false;
    platform::NotificationCenter::defaultCenter().post(kDismissedNotification);
    reloadPremiumAdIfAllowed();
}

void QZPremiumAdManager::QZPremiumAdWasRemovedFromView(QZPremiumAdsController&) {
    auto keepAlive = shared_from_this();
    note("removed");
    // Tested while shown_ is still true, since the test reads it. For a normal ad neither the flag
    // nor the notification is touched; its end is announced by the dismissal.
    if (isRichMediaFloaterAdShown()) {
        shown_ = false;
        platform::NotificationCenter::defaultCenter().post(kRemovedNotification);
    }
    reloadPremiumAdIfAllowed();
}
