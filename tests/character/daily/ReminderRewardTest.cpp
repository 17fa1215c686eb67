// The reminder reward: its window around the reminder time, the 18-hour gap, the clock set back
// and a missing pack, over zones with northern, southern and no daylight-saving changes.

#include "DailyFixture.h"

#include <gtest/gtest.h>

namespace {

struct Day {
    int year, month, day;
};

struct ZoneDates {
    const char* zone;
    // An ordinary day and the days the zone's clocks change (Tokyo has none).
    std::vector<Day> days;
};

const ZoneDates kZones[] = {
    {"Europe/Berlin", {{2014, 3, 5}, {2014, 3, 30}, {2014, 10, 26}}},
    {"America/New_York", {{2014, 3, 5}, {2014, 3, 9}, {2014, 11, 2}}},
    {"Australia/Sydney", {{2014, 3, 5}, {2014, 4, 6}, {2014, 10, 5}}},
    {"Asia/Tokyo", {{2014, 3, 5}, {2014, 3, 30}, {2014, 10, 26}}},
};

struct OpeningCase {
    const char* name;
    int reminderHour;
    // The opening, in days after the table's day and wall time.
    int dayOffset, hour, minute, second;
    bool credits;
};

const OpeningCase kOpenings[] = {
    {"19:00, opened 18:59:58", 19, 0, 18, 59, 58, false},
    {"19:00, opened 18:59:59", 19, 0, 18, 59, 59, true},
    {"19:00, opened 19:00:00", 19, 0, 19, 0, 0, true},
    {"19:00, opened 23:59:59", 19, 0, 23, 59, 59, true},
    {"19:00, opened 00:00:00 the next day", 19, 1, 0, 0, 0, false},
    {"22:00, opened 01:00 the next day", 22, 1, 1, 0, 0, false},
};

class ReminderRewardTest : public DailyFixture {
protected:
    // Opens the app (the launch's reminder step) at the wall time with the reminder on.
    void openAt(TuftinCharacterStatus& status, const LocalTime& t) {
        setNow(t);
        status.recalculateDailyReminder();
    }
    std::shared_ptr<TuftinCharacterStatus> statusWithReminder(int hour, int minute = 0) {
        auto status = freshStatus();
        presetReminder(true, hour, minute);
        analytics_->clear();
        return status;
    }
};

} // namespace

TEST_F(ReminderRewardTest, OpeningsAroundTheReminderTimeOverZonesAndDates) {
    for (const auto& zone : kZones) {
        useZone(zone.zone);
        for (const auto& day : zone.days) {
            for (const auto& c : kOpenings) {
                SCOPED_TRACE(testing::Message() << zone.zone << " " << day.year << "-" << day.month << "-"
                                                << day.day << " " << c.name);
                setNow({day.year, day.month, day.day, 12, 0, 0});
                auto status = statusWithReminder(c.reminderHour);
                openAt(*status, {day.year, day.month, day.day + c.dayOffset, c.hour, c.minute, c.second});
                EXPECT_EQ(pending(*status), c.credits ? kReminderPackAmount : 0);
                EXPECT_EQ(eventNames(), c.credits ? std::vector<std::string>{"DailyReminderRewarded"}
                                                  : std::vector<std::string>{});
                EXPECT_EQ(status->lastDailyReminderRewardTime(), c.credits ? now() : 0.0);
            }
        }
    }
}

TEST_F(ReminderRewardTest, TwoOpeningsInOneWindowCreditOnce) {
    auto status = statusWithReminder(19);
    openAt(*status, {2014, 3, 5, 19, 30, 0});
    const double first = status->lastDailyReminderRewardTime();
    openAt(*status, {2014, 3, 5, 23, 0, 0});
    EXPECT_EQ(pending(*status), kReminderPackAmount);
    EXPECT_EQ(status->lastDailyReminderRewardTime(), first);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"DailyReminderRewarded"});
    // The next day's window credits again.
    openAt(*status, {2014, 3, 6, 19, 30, 0});
    EXPECT_EQ(pending(*status), 2 * kReminderPackAmount);
}

TEST_F(ReminderRewardTest, SeventeenHoursAfterTheLastRewardCreditsNothing) {
    auto status = statusWithReminder(19);
    // Rewarded at 02:30 under an earlier reminder time of 01:30; the time then moved to 19:00.
    status->setLastDailyReminderRewardTime(at({2014, 3, 5, 2, 30, 0}));
    openAt(*status, {2014, 3, 5, 19, 30, 0}); // 17 h later
    EXPECT_EQ(pending(*status), 0);
    openAt(*status, {2014, 3, 5, 20, 30, 1}); // 18 h and a second later
    EXPECT_EQ(pending(*status), kReminderPackAmount);
}

TEST_F(ReminderRewardTest, ClockSetBackCreditsNothingWhileTheLastRewardLiesAhead) {
    auto status = statusWithReminder(19);
    status->setLastDailyReminderRewardTime(at({2014, 3, 8, 19, 30, 0}));
    openAt(*status, {2014, 3, 5, 19, 30, 0});
    EXPECT_EQ(pending(*status), 0);
    EXPECT_EQ(status->lastDailyReminderRewardTime(), at({2014, 3, 8, 19, 30, 0}));
    EXPECT_TRUE(eventNames().empty());
}

TEST_F(ReminderRewardTest, WithoutTheReminderPackTheTimeIsStampedAndNothingCredited) {
    // A table without the product catalogue.
    auto table = std::make_shared<PurchasePacks>();
    PurchasePacks::setSharedPurchasePacks(table);
    auto status = statusWithReminder(19);
    openAt(*status, {2014, 3, 5, 19, 30, 0});
    EXPECT_EQ(pending(*status), 0);
    EXPECT_EQ(status->toothpasteCount(), TuftinCharacterStatus::kFreshToothpasteCount);
    EXPECT_EQ(status->lastDailyReminderRewardTime(), now());
    EXPECT_TRUE(eventNames().empty());
    // The stamp holds: the pack appearing later in the window does not credit a second time.
    auto pack = PurchasePack::packWithId(kPackDailyReminder, PurchasePackTypeDailyReminder);
    pack->addItem(kItemToothpaste, kReminderPackAmount);
    table->addPack(pack);
    openAt(*status, {2014, 3, 5, 21, 0, 0});
    EXPECT_EQ(pending(*status), 0);
}

TEST_F(ReminderRewardTest, ReminderOffCreditsNothing) {
    auto status = freshStatus();
    presetReminder(false, 19);
    openAt(*status, {2014, 3, 5, 19, 30, 0});
    EXPECT_EQ(pending(*status), 0);
    EXPECT_EQ(status->lastDailyReminderRewardTime(), 0.0);
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(ReminderRewardTest, TheReferenceTimeIsTodayAtTheReminderTimeInTheDevicesZone) {
    useZone("America/New_York");
    auto status = statusWithReminder(19, 15);
    setNow({2014, 11, 2, 23, 59, 59}); // the day the clocks go back
    EXPECT_EQ(status->getReferenceRewardTime(true).seconds, at({2014, 11, 2, 19, 15, 0}));
    EXPECT_TRUE(status->isDateInRewardTimeframe(at({2014, 11, 2, 19, 14, 59})));
    EXPECT_FALSE(status->isDateInRewardTimeframe(at({2014, 11, 2, 19, 14, 58})));
    EXPECT_FALSE(status->isDateInRewardTimeframe(at({2014, 11, 2, 19, 15, 0}) + 18000));
    EXPECT_TRUE(status->isDateInRewardTimeframe(at({2014, 11, 2, 19, 15, 0}) + 17999));
}
