#pragma once

// DateFormatter: dates as text by a pattern, in a time zone (the device's unless set), with
// English month and weekday names.
//
// Pattern letters (a run of one letter is one field; text in single quotes is literal, '' is a
// quote; any other character is copied):
//   y yyyy  year (yy: last two digits)    M MM  month number    MMM MMMM  "Mar" "March"
//   d dd    day of month                  H HH  hour 0-23       h hh      hour 1-12
//   m mm    minute                        s ss  second          S...      fraction of a second, truncated
//   a       "AM" / "PM"                   EEE   "Wed"           EEEE      "Wednesday"
//
//   DateFormatter f("yy/dd/MM HH:mm:ss.SSS");
//   f.stringFromDate(date); // "14/05/03 14:07:09.250" for 5 March 2014, 14:07:09.250 local time

#include "platform/core/Value.h"
#include "platform/foundation/time/TimeZone.h"

#include <string>

namespace platform {

class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string dateFormat);
    DateFormatter(std::string dateFormat, TimeZone zone);

    const std::string& dateFormat() const { return format_; }
    void setDateFormat(std::string format) { format_ = std::move(format); }
    const TimeZone& timeZone() const { return zone_; }
    void setTimeZone(const TimeZone& zone) { zone_ = zone; }

    std::string stringFromDate(Date date) const;

private:
    std::string format_;
    TimeZone zone_;
};

} // namespace platform
