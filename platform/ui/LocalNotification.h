#pragma once

// LocalNotification: a notification the app scheduled for itself (the daily reminder), as the
// platform hands it back to the delegate when it fires while the app runs.

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct LocalNotification {
    // Seconds since 2001; nothing for "now".
    std::optional<double> fireDate;
    std::string alertBody;
    std::string alertAction;
    std::int64_t applicationIconBadgeNumber = 0;
    Dictionary userInfo;
};

// The launch-options key under which a launch by a local notification carries it.
inline constexpr const char* kApplicationLaunchOptionsLocalNotificationKey =
    "UIApplicationLaunchOptionsLocalNotificationKey";
// The launch-options key of a launch by a push message (its payload).
inline constexpr const char* kApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

} // namespace platform
