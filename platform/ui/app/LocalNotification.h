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

    // How often it fires again; the platform's calendar-unit values.
    enum class RepeatInterval : unsigned { none = 0, day = 16 };

    // A zone name makes the fire date a wall-clock time: it keeps its time of day in whatever zone
    // the device is set to when it fires. Empty: the fire date is a fixed instant.
    std::string timeZone;
    // A daily repeat moves on by one calendar day in the device's current zone, keeping the time
    // of day.
    RepeatInterval repeatInterval = RepeatInterval::none;
    // A sound file of the bundle; empty for none.
    std::string soundName;
};

// The launch-options key under which a launch by a local notification carries it.
inline constexpr const char* kApplicationLaunchOptionsLocalNotificationKey =
    "UIApplicationLaunchOptionsLocalNotificationKey";
// The launch-options key of a launch by a push message (its payload).
inline constexpr const char* kApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

} // namespace platform
