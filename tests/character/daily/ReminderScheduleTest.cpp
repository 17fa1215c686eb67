// The reminder's notification: switching it on and off, its contents, its firing at the same
// wall-clock time across daylight-saving changes, a zone changed between runs, adopting a
// notification the system still holds, and devices without local notifications.

#include "DailyFixture.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using platform::LocalNotification;

// The zone test expects this text from its second scheduling, because its random sequence gives 5
// and then 7.
const char kSecondText[] = "Don't try to ignore me today!"; // index 7

class ReminderScheduleTest : public DailyFixture {
protected:
    // The clock is set before the status is created, so anything the status works out from the
    // time while starting up uses the wanted moment.
    std::shared_ptr<TuftinCharacterStatus> statusAt(const LocalTime& t) {
        setNow(t);
        return freshStatus();
    }
    // Carries a date and a text of its own, so a test can tell whether the notification survived,
    // was cancelled or was replaced by the reminder.
    static LocalNotification foreignNotification(double fireDate) {
        LocalNotification n;
        n.fireDate = fireDate;
        n.alertBody = "someone else's";
        return n;
    }
    std::vector<platform::AnalyticsSimulator::Event> events() const { return analytics_->events(); }
};

} // namespace

TEST_F(ReminderScheduleTest, SwitchingOnSchedulesTheReminderAndLogsItsHour) {
    auto status = statusAt({2014, 3, 5, 10, 0, 0});
    reminderSwitch()->setValue(true);
    const auto list = scheduled();
    // A fatal check, because front() on an empty list is undefined behaviour.
    ASSERT_EQ(list.size(), 1u);
    const LocalNotification& n = list.front();
    // No time has been set in this test. At 10:00 the 19:00 in force is still ahead, so the first
    // firing is today.
    EXPECT_EQ(n.fireDate, at({2014, 3, 5, 19, 0, 0}));
    EXPECT_EQ(n.timeZone, "Europe/Berlin");
    EXPECT_EQ(n.repeatInterval, LocalNotification::RepeatInterval::day);
    EXPECT_EQ(n.alertBody, "A brushing a day keeps the dentist away!"); // the scripted 5
    EXPECT_EQ(n.alertAction, "Show me");
    EXPECT_EQ(n.soundName, "SoundsM4A/tuftin_push_music.mp3");
    EXPECT_EQ(n.applicationIconBadgeNumber, 0);
    EXPECT_EQ(n.userInfo, (platform::Dictionary{{"kDailyReminderReward", "Tuftin Daily Reminder"}}));
    // One scheduling makes a single draw, and its bound is 2^32 rather than the number of texts.
    EXPECT_EQ(random_->requestedBounds(), std::vector<std::uint64_t>{std::uint64_t{1} << 32});
    EXPECT_EQ(events(), (std::vector<platform::AnalyticsSimulator::Event>{
                            {"DailyReminderSet", platform::Dictionary{{"hour", "19"}}}}));
}

TEST_F(ReminderScheduleTest, TextsAreLocalized) {
    auto profile = platform::DeviceProfile::current();
    profile.setPreferredLanguages({"de"});
    // The profile edited above is a copy, so it has to be set as current before the texts are
    // looked up.
    platform::DeviceProfile::setCurrent(profile);
    // A draw of 41 must pick the German counterpart of the text that a draw of 5 picks, which
    // shows that the draw is reduced to an index and not used as one directly.
    random_ = std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{36 + 5});
    platform::Random::setShared(random_);
    auto status = statusAt({2014, 3, 5, 10, 0, 0});
    reminderSwitch()->setValue(true);
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled().front().alertBody, "Einmal putzen am Tag hält den Zahnarzt fern!");
    EXPECT_EQ(scheduled().front().alertAction, "Zeig mal");
}

TEST_F(ReminderScheduleTest, AfterTheReminderTimeItIsScheduledForTomorrow) {
    auto status = statusAt({2014, 3, 5, 19, 0, 0});
    reminderSwitch()->setValue(true);
    ASSERT_EQ(scheduled().size(), 1u);
    // The reminder time itself counts as passed: the notification firing now must not fire again.
    EXPECT_EQ(scheduled().front().fireDate, at({2014, 3, 6, 19, 0, 0}));
    // One second earlier the same reminder time still counts as ahead. Setting the value that is
    // already in force reschedules all the same, and the date moves back from 6 to 5 March.
    setNow({2014, 3, 5, 18, 59, 59});
    reminderTime()->setValue(19 * 3600);
    EXPECT_EQ(scheduled().front().fireDate, at({2014, 3, 5, 19, 0, 0}));
}

TEST_F(ReminderScheduleTest, ChangingTheTimeWhileOnReschedulesAndLogs) {
    auto status = statusAt({2014, 3, 5, 10, 0, 0});
    reminderSwitch()->setValue(true);
    // Drops the event logged by switching on, so that the comparison below sees just the one from
    // the change of time.
    analytics_->clear();
    // The value is in seconds after midnight: 8 * 3600 + 15 * 60 = 29700. At 10:00 that time has
    // passed, so the next firing is tomorrow at 08:15.
    reminderTime()->setValue(8 * 3600 + 15 * 60);
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled().front().fireDate, at({2014, 3, 6, 8, 15, 0}));
    // The logged hour leaves out the minutes and has no leading zero: 08:15 becomes "8".
    EXPECT_EQ(events(), (std::vector<platform::AnalyticsSimulator::Event>{
                            {"DailyReminderSet", platform::Dictionary{{"hour", "8"}}}}));
}

TEST_F(ReminderScheduleTest, SwitchingOffCancelsEveryLocalNotification) {
    auto status = statusAt({2014, 3, 5, 10, 0, 0});
    reminderSwitch()->setValue(true);
    // The reminder did not create this one. Its disappearance shows that switching off clears the
    // application's whole list, not just the reminder.
    platform::Application::shared().scheduleLocalNotification(foreignNotification(now() + 600));
    ASSERT_EQ(scheduled().size(), 2u);
    analytics_->clear();
    reminderSwitch()->setValue(false);
    EXPECT_TRUE(scheduled().empty());
    EXPECT_TRUE(events().empty());
}

TEST_F(ReminderScheduleTest, ChangingTheTimeWhileOffOnlyCancels) {
    auto status = statusAt({2014, 3, 5, 10, 0, 0});
    platform::Application::shared().scheduleLocalNotification(foreignNotification(now() + 600));
    reminderTime()->setValue(8 * 3600);
    // Even with the reminder off, a change of time runs the cancelling step, which takes the
    // foreign notification with it. No scheduling and no event follow.
    EXPECT_TRUE(scheduled().empty());
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(status->isDailyReminderEnabled());
    // The new time is used once the reminder is switched on.
    reminderSwitch()->setValue(true);
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled().front().fireDate, at({2014, 3, 6, 8, 0, 0}));
}

TEST_F(ReminderScheduleTest, OtherSettingsAreIgnored) {
    auto status = statusAt({2014, 3, 5, 10, 0, 0});
    reminderSwitch()->setValue(true);
    analytics_->clear();
    std::dynamic_pointer_cast<QZSettingsItemBool>(QZSettingsController::settingForKey(kSettingLongerListen))
        ->setValue(true);
    EXPECT_TRUE(events().empty());
    // The count would also be 1 after a cancel and a new scheduling, so it is the empty event list
    // above that shows the reminder was left alone.
    EXPECT_EQ(scheduled().size(), 1u);
}

TEST_F(ReminderScheduleTest, AZoneChangedBetweenRunsReschedulesAtTheReminderTimeOfTheNewZone) {
    // Two draws are scripted, one for each scheduling: 5 for the first run and 7 for the one after
    // the zone change.
    random_ = std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{5, 7});
    platform::Random::setShared(random_);
    auto status = statusAt({2014, 3, 5, 10, 0, 0});
    reminderSwitch()->setValue(true);
    // Saved so that the relaunched status starts from the state of this run.
    status->saveNewStatusNow();

    useZone("America/New_York"); // 04:00 there
    status = relaunch();
    const auto list = scheduled();
    ASSERT_EQ(list.size(), 1u);
    // The same wall-clock time is now another instant: 19:00 in New York is 01:00 on 6 March in
    // Berlin, six hours after the date first scheduled.
    EXPECT_EQ(list.front().fireDate, at({2014, 3, 5, 19, 0, 0}));
    EXPECT_EQ(local(*list.front().fireDate).hour, 19);
    EXPECT_EQ(list.front().timeZone, "America/New_York");
    EXPECT_EQ(list.front().alertBody, kSecondText); // scheduled afresh with a new text
}

TEST_F(ReminderScheduleTest, ALeftoverNotificationIsAdoptedSilently) {
    setNow({2014, 3, 5, 10, 0, 0});
    // A notification the system still holds from an earlier installation, at 07:30.
    auto leftover = foreignNotification(at({2014, 3, 6, 7, 30, 0}));
    leftover.repeatInterval = LocalNotification::RepeatInterval::day;
    platform::Application::shared().scheduleLocalNotification(leftover);
    // Adoption applies while the reminder is off, so the switch must start out that way.
    ASSERT_FALSE(reminderSwitch()->value());
    int changes = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        kQZSettingChangedNotification, nullptr, [&](const platform::Notification&) { ++changes; });

    auto status = relaunch(); // no status file: a fresh status
    EXPECT_TRUE(reminderSwitch()->value());
    EXPECT_EQ(reminderTime()->value(), 7 * 3600 + 30 * 60);
    // The adopted values are stored without announcing a change. An announced change of the switch
    // or the time would be handled like one by the user, and log an event.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(eventNames().empty());
    const auto list = scheduled();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().fireDate, at({2014, 3, 6, 7, 30, 0}));
    // The leftover had no action text, so the notification was replaced by the reminder's own at
    // the same date and time.
    EXPECT_EQ(list.front().alertAction, "Show me");
    // Flushed: a new run reads the adopted settings from the store.
    platform::UserDefaults::resetStandard();
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(kSettingDailyReminderEnabled));
}

TEST_F(ReminderScheduleTest, NothingIsAdoptedWhenNothingIsScheduledOrTheReminderIsOn) {
    setNow({2014, 3, 5, 10, 0, 0});
    auto status = freshStatus();
    EXPECT_FALSE(reminderSwitch()->value());
    EXPECT_TRUE(scheduled().empty());

    presetReminder(true, 19);
    platform::Application::shared().scheduleLocalNotification(
        foreignNotification(at({2014, 3, 6, 7, 30, 0})));
    // The reminder is already on, so the foreign 07:30 must neither overwrite the stored 19:00 nor
    // be replaced.
    status->checkAndSaveDailyNotificationStatus();
    EXPECT_EQ(reminderTime()->value(), 19 * 3600);
    EXPECT_EQ(scheduled().front().alertBody, "someone else's");
}

TEST_F(ReminderScheduleTest, WithoutLocalNotificationsNothingIsScheduledButCancellingRuns) {
    auto status = statusAt({2014, 3, 5, 10, 0, 0});
    // Scheduled while the device still offers local notifications, so that there is something to
    // cancel after the feature is taken away.
    platform::Application::shared().scheduleLocalNotification(foreignNotification(now() + 600));
    auto profile = platform::DeviceProfile::current();
    profile.setOffers(platform::DeviceProfile::kLocalNotifications, false);
    platform::DeviceProfile::setCurrent(profile);
    reminderSwitch()->setValue(true);
    EXPECT_TRUE(scheduled().empty());
    // The event records the setting, not a successful scheduling, so it is logged here too.
    EXPECT_EQ(eventNames(), std::vector<std::string>{"DailyReminderSet"});
}

// Switched on at 20:00 the evening before a daylight-saving change, the reminder fires at 19:00
// wall-clock time on the day of the change and the day after.
struct DstChange {
    // A time zone identifier. The part after the slash also goes into the name of the test.
    const char* zone;
    LocalTime eveningBefore;
};

class ReminderAcrossDstTest : public DailyFixture, public testing::WithParamInterface<DstChange> {};

TEST_P(ReminderAcrossDstTest, FiresAtTheWallClockTimeAndKeepsIt) {
    const auto& change = GetParam();
    // The zone comes first, because setNow reads its wall-clock time in the current zone.
    useZone(change.zone);
    setNow(change.eveningBefore);
    auto status = freshStatus();
    auto delegate = launchWithDelegate(status);
    reminderSwitch()->setValue(true);
    const LocalTime& e = change.eveningBefore;
    // From 20:00 to 19:00 the next day is 22 hours when the clock goes forward and 24 when it goes
    // back. Adding 24 hours to today's 19:00 would miss by an hour. The days stay within their
    // month in all rows; the largest is 29 + 2 = 31 March.
    const double firstFire = at({e.year, e.month, e.day + 1, 19, 0, 0});
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled().front().fireDate, firstFire);

    // Stops one second short, so that the next step pins the delivery to the exact second.
    runFor(firstFire - now() - 1);
    EXPECT_TRUE(delegate->received.empty());
    runFor(1);
    ASSERT_EQ(delegate->received.size(), 1u);
    EXPECT_EQ(delegate->receivedAt.front(), firstFire);
    EXPECT_EQ(pending(*status), kReminderPackAmount); // opened from it: inside the window

    const double secondFire = at({e.year, e.month, e.day + 2, 19, 0, 0});
    // The fired notification stays in the list, with its date moved on by the daily repeat.
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled().front().fireDate, secondFire);
    runFor(secondFire - now());
    ASSERT_EQ(delegate->received.size(), 2u);
    EXPECT_EQ(delegate->receivedAt.back(), secondFire);
    EXPECT_EQ(local(delegate->receivedAt.back()).hour, 19);
    // No bubble was shown in between, so the second reward is added to the first.
    EXPECT_EQ(pending(*status), 2 * kReminderPackAmount);
}

INSTANTIATE_TEST_SUITE_P(Zones, ReminderAcrossDstTest,
                         testing::Values(DstChange{"Europe/Berlin", {2014, 3, 29, 20, 0, 0}},
                                         DstChange{"Europe/Berlin", {2014, 10, 25, 20, 0, 0}},
                                         DstChange{"America/New_York", {2014, 3, 8, 20, 0, 0}},
                                         DstChange{"America/New_York", {2014, 11, 1, 20, 0, 0}},
                                         DstChange{"Australia/Sydney", {2014, 4, 5, 20, 0, 0}},
                                         DstChange{"Australia/Sydney", {2014, 10, 4, 20, 0, 0}}),
                         [](const testing::TestParamInfo<DstChange>& info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so the slash has to go: "Europe/Berlin" in March gives "Berlin_3".
                             // The month keeps the two rows of a zone apart. A zone without a
                             // slash would keep its whole name, as npos + 1 is 0.
                             std::string name = info.param.zone;
                             name = name.substr(name.find('/') + 1) + "_" +
                                    std::to_string(info.param.eveningBefore.month);
                             return name;
                         });
