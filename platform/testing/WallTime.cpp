/*
 * Fills a DateComponents and lets a default-constructed Calendar resolve it, so zone, gap and
 * carry-over rules are the Calendar's own.
 */
#include "platform/testing/WallTime.h"

#include "platform/foundation/time/Calendar.h"

namespace platform::testing {

double wallTime(int year, int month, int day, int hour, int minute, int second) {
    DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return Calendar().dateFromComponents(c).seconds;
}

} // namespace platform::testing
