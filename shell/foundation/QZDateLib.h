#pragma once

// QZDateLib: times of day as seconds from midnight, in the Gregorian calendar and the device's
// time zone (DeviceProfile sets it).

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>

class QZDateLib {
public:
    // hour x 3600 + minute x 60 + second of the date's wall time; nothing for nothing.
    static std::optional<std::int64_t> getSecondsFromMidnight(std::optional<platform::Date> date);
    // Today (the clock's date in the device's zone) at hour (s / 3600) mod 24, minute (s / 60) mod 60,
    // second s mod 60; nothing counts as 0.
    static platform::Date getDateFromMidnightSecondsOffset(std::optional<std::int64_t> seconds);
};
