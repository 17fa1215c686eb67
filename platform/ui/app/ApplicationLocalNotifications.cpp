// The application's local notifications.

#include "platform/ui/app/Application.h"

#include "platform/ui/app/LocalNotificationCenter.h"

#include "platform/device/DeviceProfile.h"

namespace platform {

// The center is created on first use, so its stored list is loaded and its clock started only
// then. The callback holds the application weakly because the application owns the center; a
// strong capture would keep both alive for good.
LocalNotificationCenter& Application::localNotificationCenter() {
    if (!localNotifications_)
        localNotifications_ =
            LocalNotificationCenter::create([weak = weak_from_this()](const LocalNotification& n) {
                const auto self = std::static_pointer_cast<Application>(weak.lock());
                // By this point the center has already moved the notification on or dropped it, so
                // one turned away here is not delivered again later.
                if (self && self->launched_ && !self->terminated_ && self->state_ != State::background)
                    self->receiveLocalNotification(n);
            });
    return *localNotifications_;
}

void Application::scheduleLocalNotification(const LocalNotification& notification) {
    if (!DeviceProfile::current().offers(DeviceProfile::kLocalNotifications))
        return;
    localNotificationCenter().schedule(notification);
}

void Application::cancelAllLocalNotifications() {
    localNotificationCenter().cancelAll();
}

std::vector<LocalNotification> Application::scheduledLocalNotifications() {
    return localNotificationCenter().scheduled();
}

} // namespace platform
