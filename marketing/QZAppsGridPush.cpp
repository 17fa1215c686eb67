// Push registration: asking the platform for permission and keeping the device token.

#include "marketing/QZAppsGrid.h"

#include "marketing/detail/MarketingState.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/PushNotificationService.h"

namespace {

// The application asked the system for push permission at least once.
constexpr char kPushPermissionAskedKey[] = "APNRegResp2";

} // namespace

void QZAppsGrid::registerForPushNotifications() {
    auto& state = marketing::detail::marketingState();
    // While push is disabled the process flag stays unset, so a later call, once the grid document
    // supplies the push address, can still register.
    if (!arePushNotificationsEnabled() || state.pushRegistrationDone)
        return;
    state.pushRegistrationDone = true;
    platform::Application::shared().registerForRemoteNotificationTypes(
        platform::kRemoteNotificationTypeBadge | platform::kRemoteNotificationTypeSound |
        platform::kRemoteNotificationTypeAlert);
    auto& defaults = platform::UserDefaults::standard();
    // The stored key outlasts the process while the flag above does not, so later launches
    // register again but write the defaults only the first time.
    if (!defaults.boolForKey(kPushPermissionAskedKey)) {
        defaults.setBool(kPushPermissionAskedKey, true);
        defaults.synchronize();
    }
}

// A token that arrives while push is disabled is dropped, not kept for later. Each accepted token
// replaces the last one and raises the count, even when it is the same token again.
void QZAppsGrid::registerPushNotificationsToken(const std::optional<platform::Data>& token) {
    if (!arePushNotificationsEnabled() || !token)
        return;
    pushDeviceToken_ = platform::Crypto::hex(*token, platform::Crypto::HexCase::Upper);
    ++pushTokenRegistrationCount_;
}
