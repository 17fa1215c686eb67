#pragma once

// The rules of one time zone as tzdata's TZif files give them: transitions, local time types,
// and the POSIX TZ rule that extends them past the last transition. Internal to foundation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

struct LocalTimeType {
    std::int32_t offset = 0; // seconds east of UTC
    bool isDst = false;
    std::string abbreviation;
};

// A POSIX TZ rule, e.g. "CET-1CEST,M3.5.0,M10.5.0/3". Offsets are stored east of UTC.
struct PosixRule {
    struct When {
        enum class Kind { Julian1, Julian0, MonthWeekDay } kind = Kind::MonthWeekDay;
        int day = 0, month = 0, week = 0, weekday = 0;
        std::int32_t time = 7200; // seconds after local midnight
    };
    LocalTimeType standard;
    std::optional<LocalTimeType> daylight;
    When start, end;

    static std::optional<PosixRule> parse(std::string_view text);
    // The type in force at a UTC instant.
    const LocalTimeType& typeAt(std::int64_t unixTime) const;
};

struct ZoneRules {
    std::vector<std::int64_t> transitions; // UTC, ascending
    std::vector<std::uint8_t> typeIndices; // one per transition
    std::vector<LocalTimeType> types;
    std::optional<PosixRule> footer;

    // Nothing for bytes that are not a well-formed TZif file.
    static std::optional<ZoneRules> parseTzif(const std::string& bytes);
    static ZoneRules fixed(std::int32_t offset, std::string abbreviation);

    const LocalTimeType& typeAt(std::int64_t unixTime) const;
    // Seconds the zone is ahead of its standard time at the instant (0 outside daylight-saving time).
    std::int32_t daylightSavingOffsetAt(std::int64_t unixTime) const;
};

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12) and back.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);
int daysInMonth(std::int64_t year, int month);

} // namespace platform::detail
