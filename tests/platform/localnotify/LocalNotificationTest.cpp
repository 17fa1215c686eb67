// Local notifications on the application: kept across runs, fired by the clock to the delegate
// while the app runs in the foreground, daily repeats in whole calendar days of the device's
// current zone, and devices without local notifications.

#include "platform/ui/app/Application.h"
#include "platform/ui/app/LocalNotificationCenter.h"
#include "platform/ui/UiState.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/WallTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

// Drives the shared Application through scheduling, delivery, restarts and zone changes, with a
// manual clock in place of real waiting. A test launches, schedules notifications, moves time on,
// then compares what the delegate heard with what the application still lists. Deliveries land
// here in two parallel lists, the notification and the clock time under the same index, and both
// are filled before the optional callback runs. The stored list lives in a temporary home that
// outlasts a relaunch, which is how one test can play several runs of the program.
class RecordingDelegate : public ApplicationDelegate {
public:
    void didReceiveLocalNotification(Application&, const LocalNotification& n) override {
        received.push_back(n);
        at.push_back(Clock::shared().now());
        if (onReceive)
            onReceive(n);
    }
    std::vector<LocalNotification> received;
    std::vector<double> at;
    std::function<void(const LocalNotification&)> onReceive;
};

class LocalNotificationTest : public ManualClockTest {
protected:
    // The zone is set before the clock because wall() reads its arguments in the device's current
    // zone: the start is 10:00 in Berlin, an hour ahead of UTC on that date.
    void SetUp() override {
        ManualClockTest::SetUp();
        Log::setWritesToStandardError(false);
        home_.emplace();
        resetUiStateForTesting();
        useZone("Europe/Berlin");
        clock().setNow(wall(2014, 3, 5, 10, 0));
    }
    // The application state goes before the home that holds its files. Resetting the profile
    // undoes useZone() and any change to what the device offers, which would otherwise reach the
    // next test.
    void TearDown() override {
        resetUiStateForTesting();
        home_.reset();
        DeviceProfile::resetCurrent();
        ManualClockTest::TearDown();
    }

    // Changes a copy of the current profile and sets it back, so other profile settings stay. The
    // ASSERT leaves only this helper: with an unknown zone name the test runs on in the old zone.
    static void useZone(const std::string& zone) {
        DeviceProfile profile = DeviceProfile::current();
        ASSERT_TRUE(profile.setTimeZoneName(zone));
        DeviceProfile::setCurrent(profile);
    }
    static double wall(int y, int mo, int d, int h, int mi) { return testing::wallTime(y, mo, d, h, mi); }
    static int hourOf(double t) { return Calendar().components(Date{t}).hour; }

    // Launches a new application (a new run on the same home) with a recording delegate.
    std::shared_ptr<RecordingDelegate> launch() {
        // Resets the application but not the home, so the new run finds the list the last one
        // stored. The delegate is set before launch() so that it is in place for whatever the
        // launch sets going.
        resetUiStateForTesting();
        auto delegate = std::make_shared<RecordingDelegate>();
        Application::shared().setDelegate(delegate);
        Application::shared().launch();
        return delegate;
    }
    static LocalNotification
    notification(std::optional<double> fire, const char* body = "brush",
                 LocalNotification::RepeatInterval repeat = LocalNotification::RepeatInterval::none,
                 std::string zone = {}) {
        LocalNotification n;
        n.fireDate = fire;
        n.alertBody = body;
        n.repeatInterval = repeat;
        n.timeZone = std::move(zone);
        return n;
    }
    static std::vector<LocalNotification> scheduled() {
        return Application::shared().scheduledLocalNotifications();
    }

    // Optional so that SetUp() and TearDown() choose when the folder appears and goes, rather than
    // the fixture's own lifetime.
    std::optional<testing::TemporaryHome> home_;
};

constexpr auto kDaily = LocalNotification::RepeatInterval::day;

TEST_F(LocalNotificationTest, FiresWhenTheClockReachesItsFireDate) {
    auto delegate = launch();
    const double fire = clock().now() + 3600;
    auto n = notification(fire);
    n.alertAction = "Show me";
    n.soundName = "SoundsM4A/tuftin_push_music.mp3";
    n.userInfo.set("kDailyReminderReward", "Tuftin Daily Reminder");
    Application::shared().scheduleLocalNotification(n);
    // Stops one second short of the 3600, so the next single second shows that delivery is neither
    // early nor late.
    runFor(3599);
    EXPECT_TRUE(delegate->received.empty());
    runFor(1);
    ASSERT_EQ(delegate->received.size(), 1u);
    EXPECT_NEAR(delegate->at[0], fire, 1e-3);
    EXPECT_EQ(delegate->received[0].alertBody, "brush");
    EXPECT_EQ(delegate->received[0].alertAction, "Show me");
    EXPECT_EQ(delegate->received[0].soundName, "SoundsM4A/tuftin_push_music.mp3");
    EXPECT_EQ(delegate->received[0].userInfo,
              (Dictionary{{"kDailyReminderReward", "Tuftin Daily Reminder"}}));
    EXPECT_TRUE(scheduled().empty()) << "a notification without repeat fires once";
}

TEST_F(LocalNotificationTest, ADueOrUndatedNotificationFiresOnTheNextTurn) {
    auto delegate = launch();
    Application::shared().scheduleLocalNotification(notification(std::nullopt, "now"));
    Application::shared().scheduleLocalNotification(notification(clock().now() - 60, "late"));
    // Scheduling must not call the delegate from within the call, even for a time already past;
    // delivery waits for the main loop.
    EXPECT_TRUE(delegate->received.empty());
    runUntilIdle();
    ASSERT_EQ(delegate->received.size(), 2u);
    EXPECT_EQ(delegate->received[0].alertBody, "late"); // in fire order
    EXPECT_EQ(delegate->received[1].alertBody, "now");
}

TEST_F(LocalNotificationTest, ListedInFireOrderAndCancelledAll) {
    launch();
    // Scheduled later one first, so the expected order can't come from the order of the calls.
    Application::shared().scheduleLocalNotification(notification(clock().now() + 200, "b"));
    Application::shared().scheduleLocalNotification(notification(clock().now() + 100, "a"));
    auto list = scheduled();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].alertBody, "a");
    EXPECT_EQ(list[1].alertBody, "b");
    Application::shared().cancelAllLocalNotifications();
    EXPECT_TRUE(scheduled().empty());
    launch();
    EXPECT_TRUE(scheduled().empty()) << "the cancel is kept";
}

TEST_F(LocalNotificationTest, KeptAcrossRunsAndNotDeliveredForTimesPassedMeanwhile) {
    launch();
    const double tomorrow19 = wall(2014, 3, 6, 19, 0);
    // By the next start at 09:00 on 6 March the first two times have passed: "once" is dropped,
    // "daily" moves on to 19:00 that day, and "later" is untouched.
    Application::shared().scheduleLocalNotification(notification(wall(2014, 3, 5, 12, 0), "once"));
    Application::shared().scheduleLocalNotification(notification(wall(2014, 3, 5, 19, 0), "daily", kDaily));
    Application::shared().scheduleLocalNotification(notification(wall(2014, 3, 9, 8, 0), "later"));
    // The program stops and starts again the next morning.
    resetUiStateForTesting();
    // The clock moves only after the old application is gone, so the passed times fall while no
    // program runs.
    clock().setNow(wall(2014, 3, 6, 9, 0));
    auto delegate = launch();
    auto list = scheduled();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].alertBody, "daily");
    EXPECT_EQ(list[0].fireDate, tomorrow19);
    EXPECT_EQ(list[0].repeatInterval, kDaily);
    EXPECT_EQ(list[1].alertBody, "later");
    runUntilIdle();
    EXPECT_TRUE(delegate->received.empty());
    EXPECT_TRUE(FileSystem::exists(LocalNotificationCenter::storePath()));
}

TEST_F(LocalNotificationTest, ADailyRepeatKeepsItsWallClockTimeAcrossDaylightSavingChanges) {
    struct Case {
        const char* zone;
        int month, day; // the day before the change
    };
    // A repeat that added 86400 seconds would drift: Berlin's 29 to 30 March 2014 has 23 hours
    // between 19:00 and 19:00, so it would fire at 20:00. In autumn the gap is 25 hours. Tokyo has
    // no change and serves as the plain case.
    for (const Case c :
         {Case{"Europe/Berlin", 3, 29}, Case{"Europe/Berlin", 10, 25}, Case{"America/New_York", 3, 8},
          Case{"America/New_York", 11, 1}, Case{"Australia/Sydney", 4, 5}, Case{"Australia/Sydney", 10, 4},
          Case{"Asia/Tokyo", 3, 29}}) {
        // The device stays in one zone here, so both kinds of notification must fire at the same
        // times.
        for (const bool wallClock : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.zone << (wallClock ? " with zone" : " fixed instant"));
            useZone(c.zone);
            clock().setNow(wall(2014, c.month, c.day, 12, 0));
            auto delegate = launch();
            Application::shared().scheduleLocalNotification(notification(
                wall(2014, c.month, c.day, 19, 0), "daily", kDaily, wallClock ? c.zone : std::string()));
            // From 12:00 this ends between 11:00 and 13:00 on the third day after, depending on
            // the change. That is past three firings at 19:00 and short of the fourth.
            runFor(3 * 86400);
            ASSERT_EQ(delegate->received.size(), 3u);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(delegate->at[i], wall(2014, c.month, c.day + i, 19, 0), 1e-3) << i;
            // The day may run past the month's end: 29 + 3 gives 32 March, which has to mean 1
            // April.
            EXPECT_EQ(scheduled().front().fireDate, wall(2014, c.month, c.day + 3, 19, 0));
            // The home is shared by all passes of the loop, so a repeat left in the list would
            // come back at the next launch().
            Application::shared().cancelAllLocalNotifications();
        }
    }
}

TEST_F(LocalNotificationTest, AWallClockNotificationFollowsTheDevicesZone) {
    launch();
    Application::shared().scheduleLocalNotification(
        notification(wall(2014, 3, 5, 19, 0), "daily", kDaily, "Europe/Berlin"));
    Application::shared().scheduleLocalNotification(notification(wall(2014, 3, 5, 19, 30), "fixed", kDaily));
    useZone("America/New_York"); // the traveller lands in New York at 04:00 local time
    // The move swaps the order. In Berlin 19:00 came before 19:30; in New York, six hours behind,
    // the fixed one is due at 13:30 and the wall clock one at 19:00 local time.
    auto list = scheduled();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].alertBody, "fixed");
    EXPECT_EQ(hourOf(*list[0].fireDate), 13); // the same instant: 19:30 in Berlin
    // Evaluated after useZone(), so this is 19:00 in New York, not the instant first scheduled.
    EXPECT_EQ(list[1].fireDate, wall(2014, 3, 5, 19, 0));
    // Kept as a wall time across runs too.
    launch();
    EXPECT_EQ(scheduled()[1].fireDate, wall(2014, 3, 5, 19, 0));
}

TEST_F(LocalNotificationTest, TheWallClockIsLookedAtAgainWithinAMinute) {
    auto delegate = launch();
    Application::shared().scheduleLocalNotification(notification(clock().now() + 86400));
    // The jump alone makes the notification due; the minute that follows is the longest its
    // delivery may take.
    clock().setNow(clock().now() + 86400); // the user sets the date forward
    runFor(60);
    EXPECT_EQ(delegate->received.size(), 1u);
}

TEST_F(LocalNotificationTest, NotDeliveredInTheBackgroundOrBeforeLaunch) {
    resetUiStateForTesting();
    auto delegate = std::make_shared<RecordingDelegate>();
    Application::shared().setDelegate(delegate);
    // Its time passes before launch(), and launching afterwards must not deliver it late.
    Application::shared().scheduleLocalNotification(notification(clock().now() + 10, "before launch"));
    runFor(10);
    Application::shared().launch();
    Application::shared().enterBackground();
    Application::shared().scheduleLocalNotification(notification(clock().now() + 10, "daily", kDaily));
    runFor(10);
    EXPECT_TRUE(delegate->received.empty());
    // Only the repeat is left, its next time a day later; the single one is gone though the
    // delegate never heard it.
    ASSERT_EQ(scheduled().size(), 1u) << "the system showed it; the repeat moved on";
    Application::shared().enterForeground();
    Application::shared().becomeActive();
    // The repeat's time had just been reached, so the next is 86400 seconds away and one second
    // more takes the clock past it.
    runFor(86401);
    EXPECT_EQ(delegate->received.size(), 1u);
}

TEST_F(LocalNotificationTest, ADeliveryMayRescheduleAndCancel) {
    auto delegate = launch();
    // Runs inside a delivery, while "second" is due but not yet handed over. The cancel must not
    // take "second" back, and its own delivery then cancels the first "again" and schedules
    // another, which leaves one.
    delegate->onReceive = [&](const LocalNotification&) {
        Application::shared().cancelAllLocalNotifications();
        Application::shared().scheduleLocalNotification(notification(clock().now() + 100, "again"));
    };
    Application::shared().scheduleLocalNotification(notification(clock().now() + 100, "first"));
    Application::shared().scheduleLocalNotification(notification(clock().now() + 100, "second"));
    runFor(100);
    ASSERT_EQ(delegate->received.size(), 2u) << "both were due";
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled()[0].alertBody, "again");
}

TEST_F(LocalNotificationTest, NothingIsScheduledWithoutLocalNotifications) {
    launch();
    Application::shared().scheduleLocalNotification(notification(clock().now() + 100, "kept"));
    DeviceProfile profile = DeviceProfile::current();
    profile.setOffers(DeviceProfile::kLocalNotifications, false);
    DeviceProfile::setCurrent(profile);
    // Without the feature new notifications are dropped silently, while those already listed stay
    // and can still be cancelled.
    Application::shared().scheduleLocalNotification(notification(clock().now() + 100, "dropped"));
    ASSERT_EQ(scheduled().size(), 1u);
    Application::shared().cancelAllLocalNotifications();
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(LocalNotificationTest, AnUnreadableListIsSetAsideAndStartsEmpty) {
    // Written before launch(), so the run meets the broken text when it loads its list.
    ASSERT_TRUE(FileSystem::writeTextAtomically(LocalNotificationCenter::storePath(), "not a list"));
    launch();
    EXPECT_TRUE(scheduled().empty());
    EXPECT_TRUE(FileSystem::exists(LocalNotificationCenter::storePath() + ".bad"));
    Application::shared().scheduleLocalNotification(notification(clock().now() + 100));
    // A second run shows that the list can be stored and read again once the bad file has been
    // moved away.
    launch();
    EXPECT_EQ(scheduled().size(), 1u);
}

} // namespace
} // namespace platform
