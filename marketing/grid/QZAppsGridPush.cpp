// QZAppsGrid: push registration: asking for permission, registering the device token at the
// grid's push address and watching the permission for a while after.

#include "marketing/grid/QZAppsGrid.h"

#include "marketing/analytics/QZAnalitics.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZURLUtils.h"

#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/PushNotificationService.h"

namespace {

constexpr const char* kPushWatchKey = "pushWatch";
constexpr double kPushWatchInterval = 5;
constexpr int kPushWatchPasses = 6;

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

} // namespace

void QZAppsGrid::registerForPushNotifications() {
    auto& state = marketing::detail::marketingState();
    if (!arePushNotificationsEnabled() || state.pushRegistrationDone)
        return;
    state.pushRegistrationDone = true;
    if (didFirstRegisterForRemoteNotificationTypes())
        sendPushSubscriptionStatusEvent();
    platform::Application::shared().registerForRemoteNotificationTypes(
        platform::kRemoteNotificationTypeBadge | platform::kRemoteNotificationTypeSound |
        platform::kRemoteNotificationTypeAlert);
    if (!didFirstRegisterForRemoteNotificationTypes())
        setDidFirstRegisterForRemoteNotificationTypes();
}

bool QZAppsGrid::didFirstRegisterForRemoteNotificationTypes() {
    return defaults().boolForKey(kPushPermissionAskedKey);
}

void QZAppsGrid::setDidFirstRegisterForRemoteNotificationTypes() {
    defaults().setBool(kPushPermissionAskedKey, true);
    defaults().synchronize();
}

void QZAppsGrid::sendPushSubscriptionStatusEvent() {
    if (defaults().boolForKey(kPushSubscriptionLoggedKey))
        return;
    QZAnalitics::event("PushNotifications2", {{"subscribed", getPushSubscriptionStatus()}});
    defaults().setBool(kPushSubscriptionLoggedKey, true);
    defaults().synchronize();
}

void QZAppsGrid::registerPushNotificationsToken(const std::optional<platform::Data>& token) {
    if (!arePushNotificationsEnabled() || !token)
        return;
    registerForPushWithProvider(*token);
}

void QZAppsGrid::registerForPushWithProvider(const platform::Data& token) {
    pushDeviceToken_ = platform::Crypto::hex(token, platform::Crypto::HexCase::Upper);
    if (shouldSendPushTokenUpdate())
        sendPushProviderDeviceToken(*pushDeviceToken_);
    monitorPushNotificationStatusForSomeTime();
}

bool QZAppsGrid::shouldSendPushTokenUpdate() const {
    if (pushTokenUpdateInProgress_)
        return false;
    if (platform::Clock::shared().now() - getLastPushRegistrationTimestamp() > pushTokenRefreshInterval_)
        return true;
    const auto sentStatus = defaults().stringForKey(kLastPushStatusKey);
    return !sentStatus || *sentStatus != getPushSubscriptionStatus();
}

std::optional<std::string> QZAppsGrid::getPushNotificationsURL(const std::string& token) {
    const auto url = pushNotificationsURL();
    if (!url)
        return std::nullopt;
    platform::Dictionary params = genericPushParameters();
    params.set("pt", token);
    params.set("lv", kLibVersion);
    params.set("pns", getPushSubscriptionStatus());
    return QZURLUtils::urlStringWithParameters(*url, params);
}

void QZAppsGrid::sendPushProviderDeviceToken(const std::string& token) {
    const auto url = getPushNotificationsURL(token);
    if (!url)
        return;
    auto request = QZAsyncHttpRequest::create(*url, "GET", true);
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<QZAppsGrid>()](QZAsyncHttpRequest& done) {
        if (auto self = weak.lock())
            self->sendPushProviderDeviceTokenCallback(done);
    });
    request->setTimeoutInterval(kPushRequestTimeout);
    request->setRequestIdStr(getPushSubscriptionStatus());
    pushTokenUpdateInProgress_ = true;
    request->sendRequest();
}

void QZAppsGrid::sendPushProviderDeviceTokenCallback(QZAsyncHttpRequest& request) {
    pushTokenUpdateInProgress_ = false;
    // A failure keeps both values, so the next check sends again.
    if (!request.isHTTPSuccess())
        return;
    defaults().setDouble(kLastPushRegistrationKey, platform::Clock::shared().now());
    defaults().setString(kLastPushStatusKey, request.requestIdStr());
    defaults().synchronize();
}

std::string QZAppsGrid::getPushSubscriptionStatus() {
    return platform::format("%d", static_cast<int>(platform::Application::shared().enabledRemoteNotificationTypes()));
}

bool QZAppsGrid::isRegisteredForPushAlerts() const {
    return (platform::Application::shared().enabledRemoteNotificationTypes() & platform::kRemoteNotificationTypeAlert) != 0;
}

double QZAppsGrid::getLastPushRegistrationTimestamp() const {
    return defaults().doubleForKey(kLastPushRegistrationKey);
}

void QZAppsGrid::monitorPushNotificationStatusForSomeTime() {
    pushSubStatusLoopCount_ = 0;
    if (pushNotificationsURL() && pushDeviceToken_)
        monitorPushNotificationStatusLoop();
}

void QZAppsGrid::monitorPushNotificationStatusLoop() {
    ++pushSubStatusLoopCount_;
    auto& loop = platform::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kPushWatchKey);
    // The user may answer the system's permission question right after it: six passes over
    // 25 seconds catch the change.
    if (pushDeviceToken_ && shouldSendPushTokenUpdate())
        sendPushProviderDeviceToken(*pushDeviceToken_);
    if (pushSubStatusLoopCount_ < kPushWatchPasses)
        loop.performAfterDelay(shared_from_this(), kPushWatchInterval, [this] { monitorPushNotificationStatusLoop(); },
                               kPushWatchKey);
}

void QZAppsGrid::setPushPayload(const platform::Dictionary& message) {
    const auto* pnd = message.find("pnd");
    if (pnd && pnd->string())
        pushPayloadDataToSend_ = *pnd->string();
    else
        pushPayloadDataToSend_.reset();
}

void QZAppsGrid::setPushNotificationPayload(platform::Dictionary payload) {
    setPushPayload(payload);
    pushNotificationPayload_ = std::move(payload);
}
