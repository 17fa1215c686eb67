#pragma once

// Calendar: the Gregorian calendar in a time zone (the device's unless told otherwise).
//
//   Calendar calendar;                                   // TimeZone::local()
//   DateComponents c = calendar.components(now);
//   c.hour = 19; c.minute = 0; c.second = 0; c.nanosecond = 0;
//   Date reminder = calendar.dateFromComponents(c);      // today at 19:00, local time

#include "platform/core/Value.h"
#include "platform/foundation/time/TimeZone.h"

namespace platform {

// Every field counts when a date is made from components (month and day are 1-based; values
// outside their range carry over: month 13 is January of the next year, day 0 the last day of the
// month before). As a delta for dateByAddingComponents, fields are amounts to add.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // To the microsecond: a date near the present holds no finer time in its double.
    int nanosecond = 0;
    // 1 = Sunday ... 7 = Saturday. Filled by components(); ignored when making a date.
    int weekday = 0;
};

class Calendar {
public:
    Calendar();
    explicit Calendar(TimeZone zone);

    const TimeZone& timeZone() const { return zone_; }
    void setTimeZone(const TimeZone& zone) { zone_ = zone; }

    DateComponents components(Date date) const;
    // A wall time skipped by a daylight-saving switch moves forward by the gap; one that
    // happens twice gives the first.
    Date dateFromComponents(const DateComponents& components) const;
    // Local midnight of the date's day (the first moment of the day where midnight is skipped).
    Date startOfDay(Date date) const;
    // The same wall time `days` calendar days later (or earlier), whatever daylight-saving does.
    Date dateByAddingDays(Date date, int days) const;
    // Years and months first (the day kept, or the month's last day when it has fewer), then days,
    // then hours, minutes, seconds and nanoseconds as elapsed time. `weekday` is ignored.
    Date dateByAddingComponents(const DateComponents& delta, Date date) const;

private:
    TimeZone zone_;
};

} // namespace platform
