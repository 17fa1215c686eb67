/*
 * Forwards static calls to the marketing library's shared objects and holds no state of its own.
 * Calls that need a running library first check the tembrelStarted flag in the shared marketing
 * state, which initWithDelegate raises. The ad values are read from the shared grid whether or not
 * the library was started, and the remaining calls go straight to the object concerned.
 */
#include "marketing/tembrel/QZTembrel.h"

#include "marketing/news/QZNews.h"
#include "marketing/tembrel/QZTembrelInternal.h"
#include "marketing/RiduZoviRido.h"
#include "marketing/detail/MarketingState.h"

#include "shell/QZBaseViewController.h"
#include "shell/foundation/QZUtils.h"

using marketing::detail::marketingState;

namespace {

// The flag is tested first, so a call made before the start does not even ask for the shared
// start-up object.
std::shared_ptr<QZTembrelInternal> startedInternal() {
    return marketingState().tembrelStarted ? QZTembrelInternal::sharedNetwork() : nullptr;
}

std::shared_ptr<RiduZoviRido> grid() {
    return RiduZoviRido::sharedRiduZoviRido();
}

} // namespace

void QZTembrel::initWithDelegate(std::weak_ptr<QZTembrelDelegate> delegate) {
    initWithDelegate(std::move(delegate), false);
}

void QZTembrel::initWithDelegate(std::weak_ptr<QZTembrelDelegate> delegate, bool debug) {
    QZTembrelInternal::sharedNetwork()->startWithDelegate(std::move(delegate), debug);
    // Raised only after startWithDelegate returns, so a host that calls back into this class
    // during the first start is still treated as not started and gets null or false.
    marketingState().tembrelStarted = true;
}

bool QZTembrel::isStarted() {
    return marketingState().tembrelStarted;
}

void QZTembrel::setDelegate(std::weak_ptr<QZTembrelDelegate> delegate) {
    if (auto internal = startedInternal())
        internal->setDelegate(std::move(delegate));
}

// The picture and button calls are static on the start-up object, so the flag alone is enough and
// no instance is fetched.
std::shared_ptr<platform::Button> QZTembrel::getGridButton() {
    return isStarted() ? QZTembrelInternal::getGridButton() : nullptr;
}

std::shared_ptr<platform::Image> QZTembrel::getGridButtonImage() {
    return isStarted() ? QZTembrelInternal::getGridButtonImage() : nullptr;
}

std::shared_ptr<platform::Image> QZTembrel::getGridButtonImageRetina() {
    return isStarted() ? QZTembrelInternal::getGridButtonImageRetina() : nullptr;
}

bool QZTembrel::showPendingNewsIfAvailable() {
    auto internal = startedInternal();
    return internal && internal->showPendingNewsIfAvailable();
}

bool QZTembrel::showAppsGridViewIfAvailable() {
    auto internal = startedInternal();
    return internal && internal->showAppsGridViewIfAvailable();
}

// The only condition checked here is the started flag; before the start the call does nothing.
void QZTembrel::registerForPushNotificationsIfEnabled() {
    if (isStarted())
        QZAppsGrid::sharedAppsGrid()->registerForPushNotifications();
}

// An empty token is passed on as it is, not filtered out.
void QZTembrel::registerPushNotificationsToken(const std::optional<platform::Data>& token) {
    if (isStarted())
        QZAppsGrid::sharedAppsGrid()->registerPushNotificationsToken(token);
}

// Has no started check, so a host can set it before initWithDelegate.
void QZTembrel::disableRetinaGridButton() {
    QZAppsGrid::sharedAppsGrid()->setRetinaGridButtonDisabled(true);
}

std::string QZTembrel::getAppUUID() {
    return QZUtils::appUUID();
}

std::string QZTembrel::getAppUUIDShort() {
    return QZUtils::appUUIDShort();
}

// A missing list becomes an empty one, so callers can loop without a check but cannot tell "none"
// from "empty". The two provider lists below work the same way, while the optional addresses and
// attributes keep the difference.
std::vector<std::string> QZTembrel::getAdRewardsProviders() {
    return grid()->adRewardsProvidersList().value_or(std::vector<std::string>{});
}

std::vector<std::string> QZTembrel::getInterstitalAdProviders() {
    return grid()->fullScreenAdProvidersList().value_or(std::vector<std::string>{});
}

std::vector<std::string> QZTembrel::getBannerAdProviders() {
    return grid()->adProvidersList().value_or(std::vector<std::string>{});
}

int QZTembrel::getInterstitalAdsTimespan() {
    return grid()->fullScreenAdsTimespan();
}

std::optional<platform::Dictionary> QZTembrel::getExtendedAppAttributes() {
    return grid()->extendedAppAttributes();
}

int QZTembrel::getFloaterAdTimespan() {
    return grid()->floaterAdTimespan();
}

std::optional<std::string> QZTembrel::getFloaterAdUrl() {
    return grid()->floaterAd();
}

int QZTembrel::getVideoRollAdTimespan() {
    return grid()->videoRollAdTimespan();
}

std::optional<std::string> QZTembrel::getVideoPreRollAdUrl() {
    return grid()->videoPreRollAd();
}

std::optional<std::string> QZTembrel::getVideoPostRollAdUrl() {
    return grid()->videoPostRollAd();
}

// Both settings are made before the refresh is forced, so the fetches it causes can already take
// them into account.
void QZTembrel::setPushReceivedMode() {
    QZNews::sharedNews()->setWaitLongerAtStartup(true);
    QZAppsGrid::sharedAppsGrid()->setSendRewardedPushParam(true);
    QZAppsGrid::pushForceGridNewsRefresh();
}

void QZTembrel::cleanAppIfAppVersionChanged() {
    QZAppsGrid::cleanAppIfAppVersionChanged();
}

bool QZTembrel::statusBarZeroSizeOniOS7() {
    return QZBaseViewController::statusBarZeroSize();
}

// Needs no start either: the switch is passed straight to QZBaseViewController.
void QZTembrel::setStatusBarZeroSizeOniOS7(bool zero) {
    QZBaseViewController::setStatusBarZeroSize(zero);
}
