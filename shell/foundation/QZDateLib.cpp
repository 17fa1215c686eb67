/*
 * Converts between a date and its wall-clock seconds from midnight. The way back takes the day
 * from the shared clock, so the original date is not restored.
 */
#include "shell/foundation/QZDateLib.h"

#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/time/Clock.h"

std::optional<std::int64_t> QZDateLib::getSecondsFromMidnight(std::optional<platform::Date> date) {
    if (!date)
        return std::nullopt;
    const auto c = platform::Calendar().components(*date);
    return std::int64_t{c.hour} * 3600 + c.minute * 60 + c.second;
}

platform::Date QZDateLib::getDateFromMidnightSecondsOffset(std::optional<std::int64_t> seconds) {
    const std::int64_t s = seconds.value_or(0);
    const platform::Calendar calendar;
    auto c = calendar.components(platform::Clock::shared().date());
    // Whole days drop out: 90061 gives hour 25 mod 24 = 1, minute 1501 mod 60 = 1, second 1.
    c.hour = static_cast<int>((s / 3600) % 24);
    c.minute = static_cast<int>((s / 60) % 60);
    c.second = static_cast<int>(s % 60);
    c.nanosecond = 0;
    return calendar.dateFromComponents(c);
}
