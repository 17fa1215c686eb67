/*
 * Turns a date into text by walking a pattern from left to right. The date is first broken into
 * calendar fields in the formatter's zone; then each run of one letter becomes a field, quoted
 * text is copied without its quotes, and other characters pass through unchanged.
 */
#include "platform/foundation/time/DateFormatter.h"

#include "platform/foundation/time/Calendar.h"

#include <cstdio>

namespace platform {

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The width is a minimum: 7 at width 2 gives "07", while 2014 at width 1 stays "2014".
std::string padded(long long value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
    return buffer;
}

// A full name, or its first three letters for a run shorter than four.
std::string name(const char* full, int count) {
    std::string text(full);
    return count >= 4 ? text : text.substr(0, 3);
}

void appendField(std::string& out, char letter, int count, const DateComponents& c) {
    switch (letter) {
    case 'y':
        out += count == 2 ? padded(c.year % 100, 2) : padded(c.year, count);
        return;
    case 'M':
        // Months count from 1 and the name table from 0, hence the subtraction.
        out += count >= 3 ? name(kMonths[c.month - 1], count) : padded(c.month, count);
        return;
    case 'd':
        out += padded(c.day, count);
        return;
    case 'H':
        out += padded(c.hour, count);
        return;
    case 'h':
        // The 12-hour clock has no hour 0: hours 0 and 12 both show 12, and 13 shows 1.
        out += padded(c.hour % 12 == 0 ? 12 : c.hour % 12, count);
        return;
    case 'm':
        out += padded(c.minute, count);
        return;
    case 's':
        out += padded(c.second, count);
        return;
    case 'S': {
        // Padding to nine digits first keeps leading zeros: 7 ms becomes "007000000", so "SSS"
        // yields "007". Cutting the text truncates rather than rounds, and a run longer than nine
        // is filled with zeros.
        std::string digits = padded(c.nanosecond, 9);
        out += count <= 9 ? digits.substr(0, static_cast<std::size_t>(count))
                          : digits + std::string(count - 9, '0');
        return;
    }
    case 'a':
        out += c.hour < 12 ? "AM" : "PM";
        return;
    case 'E':
        out += name(kWeekdays[c.weekday - 1], count);
        return;
    default:
        // Letters without a meaning here are copied as often as they occur.
        out.append(static_cast<std::size_t>(count), letter);
    }
}

} // namespace

// The local zone is copied at construction, so a later TimeZone::setLocal leaves this formatter
// unchanged.
DateFormatter::DateFormatter() : zone_(TimeZone::local()) {}

DateFormatter::DateFormatter(std::string dateFormat)
    : format_(std::move(dateFormat)), zone_(TimeZone::local()) {}

DateFormatter::DateFormatter(std::string dateFormat, TimeZone zone)
    : format_(std::move(dateFormat)), zone_(std::move(zone)) {}

std::string DateFormatter::stringFromDate(Date date) const {
    const DateComponents c = Calendar(zone_).components(date);
    std::string out;
    // No increment here: each branch moves i past what it consumed.
    for (std::size_t i = 0; i < format_.size();) {
        char ch = format_[i];
        if (ch == '\'') {
            if (i + 1 < format_.size() && format_[i + 1] == '\'') {
                out.push_back('\'');
                i += 2;
                continue;
            }
            // Quoted literal; '' inside it is one quote.
            ++i;
            // A quote that is not closed makes the rest of the pattern literal.
            while (i < format_.size()) {
                if (format_[i] == '\'') {
                    if (i + 1 < format_.size() && format_[i + 1] == '\'') {
                        out.push_back('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out.push_back(format_[i++]);
            }
            continue;
        }
        bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (!letter) {
            out.push_back(ch);
            ++i;
            continue;
        }
        std::size_t run = i;
        // The run's length picks the form: "MMMM" arrives as one field of count 4, while "MMdd"
        // splits into two fields.
        while (run < format_.size() && format_[run] == ch)
            ++run;
        appendField(out, ch, static_cast<int>(run - i), c);
        i = run;
    }
    return out;
}

} // namespace platform
