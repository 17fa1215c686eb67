/*
 * Checks zone lookup by name, offsets at given instants, and the conversion from local wall time
 * to an instant. Expected instants are written as UTC wall times and turned into dates by a helper
 * that does not depend on the machine's zone. The last two tests change process-wide state, the TZ
 * variable and the local zone, and put it back before they end.
 */
#include "platform/foundation/time/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

// 2001-based date of a UTC wall time.
Date utc(int year, int month, int day, int hour, int minute, int second = 0) {
    // Starts from zero so that the fields not set below hold no garbage. The C structure counts
    // years from 1900 and months from 0.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC whatever TZ says; mktime would apply the local zone.
    return Date::fromUnix(static_cast<double>(timegm(&tm)));
}

} // namespace

TEST(TimeZoneTest, KnownInstants) {
    auto berlin = TimeZone::named("Europe/Berlin");
    auto newYork = TimeZone::named("America/New_York");
    ASSERT_TRUE(berlin && newYork);
    struct Case {
        // The reference points into the optionals above, which outlive the table.
        const TimeZone& zone;
        Date at;
        int offset;
        const char* abbreviation;
        bool dst;
        int dstOffset;
    };
    // New York changes at 02:00 standard time, which is 07:00 UTC, so the rows stand one second
    // before and exactly at that moment. A switch instant already belongs to the new period.
    const Case cases[] = {
        // Berlin switches to summer time on 2014-03-30 at 01:00 UTC: a second before and at it.
        {*berlin, utc(2014, 3, 30, 0, 59, 59), 3600, "CET", false, 0},
        {*berlin, utc(2014, 3, 30, 1, 0, 0), 7200, "CEST", true, 3600},
        // ...and back on 2014-10-26 at 01:00 UTC.
        {*berlin, utc(2014, 10, 26, 0, 59, 59), 7200, "CEST", true, 3600},
        {*berlin, utc(2014, 10, 26, 1, 0, 0), 3600, "CET", false, 0},
        {*newYork, utc(2014, 1, 15, 12, 0), -18000, "EST", false, 0},
        {*newYork, utc(2014, 3, 9, 6, 59, 59), -18000, "EST", false, 0},
        {*newYork, utc(2014, 3, 9, 7, 0, 0), -14400, "EDT", true, 3600},
        // Far past the last transition in the file: the zone's rule carries on.
        {*berlin, utc(2100, 3, 28, 0, 59, 59), 3600, "CET", false, 0},
        {*berlin, utc(2100, 3, 28, 1, 0, 0), 7200, "CEST", true, 3600},
        {*berlin, utc(2100, 12, 1, 12, 0), 3600, "CET", false, 0},
        {*newYork, utc(2100, 3, 14, 6, 59, 59), -18000, "EST", false, 0},
        {*newYork, utc(2100, 3, 14, 7, 0, 0), -14400, "EDT", true, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone.name() + " " + std::to_string(c.at.seconds));
        EXPECT_EQ(c.zone.secondsFromGMT(c.at), c.offset);
        EXPECT_EQ(c.zone.abbreviation(c.at), c.abbreviation);
        EXPECT_EQ(c.zone.isDaylightSavingTime(c.at), c.dst);
        // This is the daylight saving share of the full offset: Berlin in summer has 7200 in
        // total, of which 3600 is the share.
        EXPECT_EQ(c.zone.daylightSavingTimeOffset(c.at), c.dstOffset);
    }
}

TEST(TimeZoneTest, SouthernHemisphereRuleSpansNewYear) {
    auto sydney = TimeZone::named("Australia/Sydney");
    ASSERT_TRUE(sydney);
    // In Sydney summer time starts late in the year and ends early in the next. A rule that looks
    // for dates between start and end within one year would miss January.
    EXPECT_EQ(sydney->secondsFromGMT(utc(2090, 1, 1, 0, 0)), 11 * 3600);
    EXPECT_EQ(sydney->secondsFromGMT(utc(2090, 7, 1, 0, 0)), 10 * 3600);
}

TEST(TimeZoneTest, UtcFixedAndUnknown) {
    TimeZone u = TimeZone::utc();
    EXPECT_EQ(u.name(), "UTC");
    EXPECT_EQ(u.secondsFromGMT(utc(2014, 6, 1, 0, 0)), 0);
    EXPECT_FALSE(u.isDaylightSavingTime(utc(2014, 6, 1, 0, 0)));
    ASSERT_TRUE(TimeZone::named("UTC"));
    EXPECT_EQ(TimeZone::named("UTC")->secondsFromGMT(Date{0}), 0);

    EXPECT_EQ(TimeZone::fixed(3600).name(), "GMT+0100");
    // 19800 seconds are 5 hours 30 minutes, and the sign is written apart from the digits. A zero
    // offset has no digits at all.
    EXPECT_EQ(TimeZone::fixed(-19800).name(), "GMT-0530");
    EXPECT_EQ(TimeZone::fixed(-19800).secondsFromGMT(Date{0}), -19800);
    EXPECT_EQ(TimeZone::fixed(0).name(), "GMT");

    // Names are refused when empty, absolute, or containing empty, "." or ".." parts. In the usual
    // zone directory Europe is a folder and zone.tab a text table, so an existing entry is not
    // enough.
    for (const char* name : {"Nowhere/Land", "", "../../etc/passwd", "/usr/share/zoneinfo/UTC",
                             "Europe//Berlin", "Europe/./Berlin", "Europe", "zone.tab"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TimeZone::named(name).has_value());
    }
}

TEST(TimeZoneTest, LocalTimeToInstantAcrossSwitches) {
    auto berlin = *TimeZone::named("Europe/Berlin");
    // Gives a wall time as the seconds it would have if it were UTC, the form dateForLocalTime
    // takes.
    auto local = [](int y, int mo, int d, int h, int mi) { return utc(y, mo, d, h, mi).seconds; };
    // An ordinary winter time.
    EXPECT_EQ(berlin.dateForLocalTime(local(2014, 1, 10, 12, 0)), utc(2014, 1, 10, 11, 0));
    // 02:30 does not happen on 2014-03-30: it moves forward to 03:30 CEST.
    EXPECT_EQ(berlin.dateForLocalTime(local(2014, 3, 30, 2, 30)), utc(2014, 3, 30, 1, 30));
    // 02:30 happens twice on 2014-10-26: the first (CEST) is taken.
    EXPECT_EQ(berlin.dateForLocalTime(local(2014, 10, 26, 2, 30)), utc(2014, 10, 26, 0, 30));
}

TEST(TimeZoneTest, SystemZoneNameFollowsTz) {
    const char* saved = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves just to tell unset from set.
    std::string savedValue = saved ? saved : "";
    setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_EQ(TimeZone::systemZoneName(), "Asia/Tokyo");
    // A leading colon is allowed in TZ and is not part of the name.
    setenv("TZ", ":Europe/Berlin", 1);
    EXPECT_EQ(TimeZone::systemZoneName(), "Europe/Berlin");
    // A full path to a zone file is cut down to the name below the zoneinfo directory.
    setenv("TZ", "/usr/share/zoneinfo/America/New_York", 1);
    EXPECT_EQ(TimeZone::systemZoneName(), "America/New_York");
    setenv("TZ", "Nowhere/Land", 1);
    EXPECT_TRUE(TimeZone::named(TimeZone::systemZoneName()).has_value()); // falls through to the machine's
    if (saved)
        setenv("TZ", savedValue.c_str(), 1);
    else
        unsetenv("TZ");
}

TEST(TimeZoneTest, LocalIsSettableAndResets) {
    TimeZone::setLocal(*TimeZone::named("Asia/Tokyo"));
    EXPECT_EQ(TimeZone::local().name(), "Asia/Tokyo");
    TimeZone::resetLocal();
    // The expected name is worked out from the system, so the test holds on a machine in whatever
    // zone.
    EXPECT_EQ(TimeZone::local().name(), TimeZone::named(TimeZone::systemZoneName())->name());
}
