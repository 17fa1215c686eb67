/*
 * Converts between instants and wall-clock fields in one time zone. components() shifts a date by
 * the zone's offset and splits it into days and seconds; dateFromComponents() rebuilds a day count
 * and lets the zone resolve the local time. The other methods edit fields in between, leaving
 * out-of-range days to the rebuild.
 */
#include "platform/foundation/time/Calendar.h"

#include "platform/foundation/detail/ZoneRules.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kUnixToReference = Date::kSecondsFrom1970To2001;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Rounds down where C++ division truncates toward zero: second -1 falls in day -1, which keeps
    // the second of the day in 0..86399.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Carries an out-of-range month into the year, leaving month in 1..12.
void normalizeMonth(std::int64_t& year, std::int64_t& month) {
    std::int64_t m0 = month - 1;
    year += floorDiv(m0, 12);
    // Month 0 gives m0 = -1, so the year drops by one and the month becomes 12.
    month = m0 - floorDiv(m0, 12) * 12 + 1;
}

} // namespace

Calendar::Calendar() : zone_(TimeZone::local()) {}

Calendar::Calendar(TimeZone zone) : zone_(std::move(zone)) {}

DateComponents Calendar::components(Date date) const {
    double local = date.unixSeconds() + zone_.secondsFromGMT(date);
    double whole = std::floor(local);
    auto micros = static_cast<std::int64_t>(std::llround((local - whole) * 1e6));
    auto seconds = static_cast<std::int64_t>(whole);
    // Rounding can reach a full second, as 0.9999996 does, and must carry before the day is split
    // off.
    if (micros >= 1000000) {
        micros -= 1000000;
        ++seconds;
    }
    std::int64_t days = floorDiv(seconds, 86400);
    std::int64_t secondOfDay = seconds - days * 86400;

    DateComponents c;
    std::int64_t year;
    detail::civilFromDays(days, year, c.month, c.day);
    c.year = static_cast<int>(year);
    c.hour = static_cast<int>(secondOfDay / 3600);
    c.minute = static_cast<int>(secondOfDay / 60 % 60);
    c.second = static_cast<int>(secondOfDay % 60);
    c.nanosecond = static_cast<int>(micros * 1000);
    c.weekday = static_cast<int>((days + 4) - floorDiv(days + 4, 7) * 7) + 1; // 1970-01-01 was a Thursday
    return c;
}

Date Calendar::dateFromComponents(const DateComponents& c) const {
    std::int64_t year = c.year, month = c.month;
    normalizeMonth(year, month);
    // Days count from the first of the month, so April 31 becomes May 1.
    std::int64_t days = detail::daysFromCivil(year, static_cast<int>(month), 1) + (c.day - 1);
    double local = static_cast<double>(days * 86400 + std::int64_t{c.hour} * 3600 +
                                       std::int64_t{c.minute} * 60 + c.second) +
                   c.nanosecond / 1e9;
    return zone_.dateForLocalTime(local - kUnixToReference);
}

Date Calendar::startOfDay(Date date) const {
    DateComponents c = components(date);
    c.hour = c.minute = c.second = c.nanosecond = 0;
    return dateFromComponents(c);
}

Date Calendar::dateByAddingDays(Date date, int days) const {
    DateComponents c = components(date);
    c.day += days;
    return dateFromComponents(c);
}

Date Calendar::dateByAddingComponents(const DateComponents& delta, Date date) const {
    DateComponents c = components(date);
    std::int64_t year = std::int64_t{c.year} + delta.year;
    std::int64_t month = std::int64_t{c.month} + delta.month;
    normalizeMonth(year, month);
    c.year = static_cast<int>(year);
    c.month = static_cast<int>(month);
    // January 31 plus one month clamps to February 28 or 29 before delta.day is added.
    c.day = std::min(c.day, detail::daysInMonth(year, c.month)) + delta.day;
    Date moved = dateFromComponents(c);
    // Added after the zone has resolved the wall time, so an hour is 3600 elapsed seconds even
    // across a daylight-saving switch.
    moved.seconds += delta.hour * 3600.0 + delta.minute * 60.0 + delta.second + delta.nanosecond / 1e9;
    return moved;
}

} // namespace platform
