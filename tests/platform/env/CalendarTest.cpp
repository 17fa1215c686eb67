/*
 * Checks how instants turn into calendar fields and text, and how fields turn back into instants.
 * A Calendar or DateFormatter is given a time zone, and most expected values come from Berlin or
 * UTC, so that offset and daylight saving errors show up as a wrong hour or day. Dates are built
 * from DateComponents through the calendar under test, which means the formatter tests rely on
 * that conversion too. The last tests cover locale identifiers and the way a locale decides
 * separators, currency symbols and digits of a formatted number.
 */
#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/time/DateFormatter.h"
#include "platform/foundation/time/Locale.h"
#include "platform/foundation/time/NumberFormatter.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The zone is looked up once, on first use, and the reference stays valid for the rest of the run.
// The dereference requires that the zone can be found by name.
const TimeZone& berlin() {
    static const TimeZone zone = *TimeZone::named("Europe/Berlin");
    return zone;
}

// Values are stored unchecked, so a test can pass month 13 or day 0 and leave the carrying to the
// calendar. The weekday keeps its default.
DateComponents ymd(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ns = 0) {
    DateComponents c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    c.nanosecond = ns;
    return c;
}

} // namespace

TEST(CalendarTest, ComponentsInAZone) {
    Calendar calendar(berlin());
    // 2014-03-05 13:07:09.25 UTC is 14:07:09.250 in Berlin, a Wednesday.
    Date date = Date::fromUnix(1394024829.25);
    DateComponents c = calendar.components(date);
    EXPECT_EQ(c.year, 2014);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 5);
    EXPECT_EQ(c.hour, 14);
    EXPECT_EQ(c.minute, 7);
    EXPECT_EQ(c.second, 9);
    // A quarter second has an exact binary form, so the nanoseconds and the round trip below can
    // be compared exactly.
    EXPECT_EQ(c.nanosecond, 250000000);
    // Weekdays count from Sunday as 1, which makes Wednesday 4.
    EXPECT_EQ(c.weekday, 4);
    // The components still carry the weekday here, and converting back must give the same instant
    // with it set.
    EXPECT_EQ(calendar.dateFromComponents(c), date);

    // The reference date itself, and a date before 1970, in UTC.
    Calendar utc(TimeZone::utc());
    DateComponents r = utc.components(Date{0});
    EXPECT_EQ(r.year, 2001);
    EXPECT_EQ(r.weekday, 2); // a Monday
    // Splitting a negative time has to round down: -1.5 is second 58 plus half a second on the
    // previous day, not second 59 with a negative fraction.
    DateComponents old = utc.components(Date::fromUnix(-1.5));
    EXPECT_EQ(old.year, 1969);
    EXPECT_EQ(old.month, 12);
    EXPECT_EQ(old.day, 31);
    EXPECT_EQ(old.second, 58);
    EXPECT_EQ(old.nanosecond, 500000000);
}

TEST(CalendarTest, DateFromComponentsCarriesOverflow) {
    Calendar calendar(TimeZone::utc());
    // Month 13 of 2014 carries into the next year as January 2015.
    EXPECT_EQ(calendar.dateFromComponents(ymd(2014, 13, 1)), calendar.dateFromComponents(ymd(2015, 1, 1)));
    // Day 0 is the day before the 1st, so its result depends on the length of February: the 28th
    // in 2014, the 29th in the leap year 2016.
    EXPECT_EQ(calendar.dateFromComponents(ymd(2014, 3, 0)), calendar.dateFromComponents(ymd(2014, 2, 28)));
    EXPECT_EQ(calendar.dateFromComponents(ymd(2016, 3, 0)), calendar.dateFromComponents(ymd(2016, 2, 29)));
    // Hour 25 is one full day and one hour, so it lands at 01:00 on the 2nd.
    EXPECT_EQ(calendar.dateFromComponents(ymd(2014, 1, 1, 25)),
              calendar.dateFromComponents(ymd(2014, 1, 2, 1)));
    EXPECT_EQ(calendar.dateFromComponents(ymd(2014, 0, 1)), calendar.dateFromComponents(ymd(2013, 12, 1)));
}

TEST(CalendarTest, StartOfDayAndAddingAcrossDaylightSaving) {
    Calendar calendar(berlin());
    // Noon on the day summer time starts: the day is 23 hours long.
    Date noon = calendar.dateFromComponents(ymd(2014, 3, 30, 12));
    Date midnight = calendar.startOfDay(noon);
    EXPECT_EQ(midnight, calendar.dateFromComponents(ymd(2014, 3, 30)));
    // The clock jumps from 02:00 to 03:00 that night, so noon is 11 elapsed hours after midnight.
    EXPECT_DOUBLE_EQ(noon.seconds - midnight.seconds, 11 * 3600.0);
    // Adding a day moves the calendar date and keeps the wall time. Adding 86400 seconds instead
    // would land at 01:00 on the 31st.
    Date next = calendar.dateByAddingDays(midnight, 1);
    EXPECT_DOUBLE_EQ(next.seconds - midnight.seconds, 23 * 3600.0);
    EXPECT_EQ(calendar.components(next).hour, 0);
    EXPECT_EQ(calendar.dateByAddingDays(next, -1), midnight);

    // Months keep the day, or take the month's last one.
    DateComponents oneMonth;
    oneMonth.month = 1;
    Date jan31 = calendar.dateFromComponents(ymd(2014, 1, 31, 10));
    // One month after 31 January would be 31 February. The day is cut to 28 instead of running
    // over into March, and the hour stays at 10.
    DateComponents feb = calendar.components(calendar.dateByAddingComponents(oneMonth, jan31));
    EXPECT_EQ(feb.month, 2);
    EXPECT_EQ(feb.day, 28);
    EXPECT_EQ(feb.hour, 10);
    DateComponents yearAndDay;
    yearAndDay.year = 2;
    yearAndDay.day = -1;
    // Two years lead to 31 January 2016 and the day of -1 steps back to the 30th, so components of
    // mixed sign work in one call.
    DateComponents moved = calendar.components(calendar.dateByAddingComponents(yearAndDay, jan31));
    EXPECT_EQ(moved.year, 2016);
    EXPECT_EQ(moved.day, 30);
    // Hours are elapsed time: 24 hours across the switch land at 13:00.
    DateComponents day;
    day.hour = 24;
    // Noon on the 29th is 11:00 UTC. The same UTC time a day later is 13:00, because Berlin is
    // then two hours ahead.
    Date before = calendar.dateFromComponents(ymd(2014, 3, 29, 12));
    EXPECT_EQ(calendar.components(calendar.dateByAddingComponents(day, before)).hour, 13);
}

TEST(DateFormatterTest, LogTimeStampPattern) {
    // 5 March 2014, 14:07:09.250 local time in Berlin.
    Date date = Calendar(berlin()).dateFromComponents(ymd(2014, 3, 5, 14, 7, 9, 250000000));
    // The day stands before the month in this pattern, so 5 March gives 05/03 after the year.
    DateFormatter formatter("yy/dd/MM HH:mm:ss.SSS", berlin());
    EXPECT_EQ(formatter.stringFromDate(date), "14/05/03 14:07:09.250");
    // The same instant written in New York.
    formatter.setTimeZone(*TimeZone::named("America/New_York"));
    // On this date New York is five hours behind UTC and Berlin one ahead, hence 14 becomes 08.
    EXPECT_EQ(formatter.stringFromDate(date), "14/05/03 08:07:09.250");
}

TEST(DateFormatterTest, PatternLetters) {
    Date date = Calendar(TimeZone::utc()).dateFromComponents(ymd(2014, 3, 5, 0, 7, 9, 99000000));
    struct Case {
        const char* pattern;
        const char* out;
    };
    // The time is 00:07:09.099. Midnight is 12 on the 12-hour clock, a single S cuts 099 to its
    // first digit without rounding, and a doubled quote gives one quote both inside and outside
    // quoted text.
    const Case cases[] = {
        {"yyyy-MM-dd", "2014-03-05"},
        {"y M d", "2014 3 5"},
        {"hh:mm a", "12:07 AM"},
        {"h a", "12 AM"},
        {"EEE, dd MMM", "Wed, 05 Mar"},
        {"EEEE MMMM", "Wednesday March"},
        {"ss.SSS", "09.099"},
        {"S", "0"},
        {"'at' HH 'o''clock'", "at 00 o'clock"},
        {"''", "'"},
        {"HH-mm!", "00-07!"},
    };
    // One formatter serves all the cases, so a new pattern must fully replace the one before.
    DateFormatter formatter("", TimeZone::utc());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        formatter.setDateFormat(c.pattern);
        EXPECT_EQ(formatter.stringFromDate(date), c.out);
    }
    formatter.setDateFormat("hh a");
    // Thirteen hours after 00:07 is 13:07, which covers the afternoon side of the 12-hour clock.
    EXPECT_EQ(formatter.stringFromDate(Date{date.seconds + 13 * 3600}), "01 PM");
    formatter.setDateFormat("SSS");
    // A tenth of a second stays 100 ms, not 099, although the double holds slightly less.
    EXPECT_EQ(formatter.stringFromDate(Date{date.seconds - 0.099 + 0.1}), "100");
}

TEST(LocaleTest, IdentifierParts) {
    struct Case {
        const char* id;
        const char* language;
        const char* country;
    };
    // Both "_" and "-" separate the parts, a script such as Hans is skipped, and a region may be
    // three digits. A missing part comes back empty.
    const Case cases[] = {{"en_US", "en", "US"},      {"de-DE", "de", "DE"},   {"fr", "fr", ""},
                          {"zh-Hans-CN", "zh", "CN"}, {"es_419", "es", "419"}, {"", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Locale locale(c.id);
        EXPECT_EQ(locale.languageCode(), c.language);
        EXPECT_EQ(locale.countryCode(), c.country);
    }
    EXPECT_EQ(Locale("de_DE").decimalSeparator(), ",");
    EXPECT_EQ(Locale("de_DE").groupingSeparator(), ".");
    EXPECT_EQ(Locale("de_AT").currencyCode(), "EUR"); // by language
    EXPECT_EQ(Locale("xx_YY").currencySymbol(), "$"); // en_US's
    EXPECT_EQ(Locale("ja_JP").currencyCode(), "JPY");
}

TEST(NumberFormatterTest, DecimalAndCurrencyPerLocale) {
    using S = NumberFormatter::Style;
    struct Case {
        S style;
        const char* locale;
        double number;
        const char* out;
    };
    // Currency fixes the number of decimals, two for dollars and none for yen, while Decimal shows
    // up to three and drops trailing zeros. An exact tie goes to the even digit: 0.0625 gives
    // 0.062. A negative amount that rounds to zero loses its sign, and -999.9996 rounds up into a
    // new group.
    const Case cases[] = {
        {S::Currency, "en_US", 0.99, "$0.99"},       {S::Currency, "de_DE", 0.99, "0,99 €"},
        {S::Currency, "en_US", 1234.5, "$1,234.50"}, {S::Currency, "de_DE", 1234567.891, "1.234.567,89 €"},
        {S::Currency, "en_GB", 3, "£3.00"},          {S::Currency, "fr_FR", 1999.99, "1 999,99 €"},
        {S::Currency, "ja_JP", 120.4, "¥120"},       {S::Currency, "pt_BR", 4.5, "R$ 4,50"},
        {S::Currency, "en_US", -0.99, "-$0.99"},     {S::Currency, "en_US", -0.001, "$0.00"},
        {S::Decimal, "en_US", 1234.5, "1,234.5"},    {S::Decimal, "de_DE", 1234.5, "1.234,5"},
        {S::Decimal, "en_US", 0.12345, "0.123"},     {S::Decimal, "en_US", 2, "2"},
        {S::Decimal, "en_US", 0.0625, "0.062"},      {S::Decimal, "en_US", -999.9996, "-1,000"},
        {S::Decimal, "en_US", 100, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.out);
        EXPECT_EQ(NumberFormatter(c.style, Locale(c.locale)).stringFromNumber(c.number), c.out);
    }
    NumberFormatter formatter(S::Decimal, Locale("en_US"));
    // The minimum pads a whole number with zeros that Decimal would otherwise leave out.
    formatter.setMinimumFractionDigits(2);
    formatter.setUsesGroupingSeparator(false);
    EXPECT_EQ(formatter.stringFromNumber(1234), "1234.00");
}
