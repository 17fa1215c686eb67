/*
 * Checks a clock that reads the machine's time, the swapping of the process-wide clock, and a
 * manual clock that moves when told to. The manual clock keeps two time bases, wall time and
 * monotonic time, and alarms are due on the monotonic one. Advancing it walks through the due
 * alarms in order, setting the time to an alarm's due time before calling it, and then goes on to
 * the target. The last tests cover stepping one alarm at a time and registering alarms from
 * several threads.
 */
#include "platform/foundation/time/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(SystemClockTest, NowCountsFromTwoThousandOneAndHostTimeFollowsMonotonic) {
    SystemClock clock;
    // Any machine running this is past 2020-01-01 (599,616,000 s after the reference date).
    EXPECT_GT(clock.now(), 599616000.0);
    // The two sides read the time separately, so they can differ by the moment between the calls;
    // the 5 s tolerance absorbs that.
    EXPECT_NEAR(clock.date().unixSeconds(), clock.now() + Date::kSecondsFrom1970To2001, 5.0);
    double m1 = clock.monotonic();
    double m2 = clock.monotonic();
    EXPECT_LE(m1, m2);
    EXPECT_NEAR(Clock::hostTimeToSeconds(clock.hostTime()), clock.monotonic(), 1.0);
}

TEST(SharedClockTest, SetAndResetReplaceTheProcessClock) {
    auto manual = std::make_shared<ManualClock>(100, 5);
    Clock::setShared(manual);
    EXPECT_TRUE(Clock::shared().isManual());
    EXPECT_EQ(Clock::shared().now(), 100);
    EXPECT_EQ(Clock::sharedPtr(), manual);
    // The shared clock outlives this test, so leaving the manual one in place would stop time for
    // later tests in the process.
    Clock::resetShared();
    EXPECT_FALSE(Clock::shared().isManual());
}

TEST(ManualClockAlarmTest, AdvancesBothTimeBasesAndSetNowMovesOnlyWallTime) {
    ManualClock clock(10, 1000);
    EXPECT_EQ(clock.now(), 10);
    EXPECT_EQ(clock.monotonic(), 1000);
    // Host time counts a billion units to the second here: 1000 s gives 1000 * 10^9.
    EXPECT_EQ(clock.hostTime(), 1000'000'000'000u);
    clock.advance(2.5);
    EXPECT_EQ(clock.now(), 12.5);
    EXPECT_EQ(clock.monotonic(), 1002.5);
    clock.setNow(-50); // a user setting the date back
    EXPECT_EQ(clock.now(), -50);
    EXPECT_EQ(clock.monotonic(), 1002.5);
    clock.advance(1);
    EXPECT_EQ(clock.now(), -49);
    // The target is on the monotonic base: 1000 is behind 1003.5, though it is ahead of the wall
    // time of -49.
    clock.advanceTo(1000); // earlier: nothing happens
    EXPECT_EQ(clock.monotonic(), 1003.5);
}

TEST(ManualClockAlarmTest, SmallAdvancesAddUpExactly) {
    ManualClock clock(0, 1000);
    bool fired = false;
    clock.addAlarm(1001, [&] { fired = true; });
    clock.advance(0.999);
    EXPECT_FALSE(fired);
    clock.advance(0.001);
    EXPECT_TRUE(fired);
    EXPECT_EQ(clock.monotonic(), 1001.0);
    // Summing 0.1 ten times in plain doubles from 0 gives 0.9999999999999999, so exact equality
    // here demands that rounding errors do not build up over the advances.
    for (int i = 0; i < 10; ++i)
        clock.advance(0.1);
    EXPECT_EQ(clock.monotonic(), 1002.0);
}

TEST(ManualClockAlarmTest, AlarmsFireInDueThenSequenceOrderWithTheClockAtTheirDueTime) {
    ManualClock clock(0, 0);
    std::vector<std::string> fired;
    auto record = [&](std::string name) {
        // The name is copied because the closure outlives this call; the clock is read when the
        // alarm fires. Three characters of "1.000000" give "1.0", which suits one-digit times.
        return [&fired, &clock, name] {
            fired.push_back(name + "@" + std::to_string(clock.monotonic()).substr(0, 3));
        };
    };
    clock.addAlarm(2, record("b"));
    clock.addAlarm(1, record("a"));
    clock.addAlarm(2, record("c")); // same time as b, registered later
    auto cancelled = clock.addAlarm(1.5, record("x"));
    clock.cancelAlarm(cancelled);
    EXPECT_EQ(clock.nextAlarm(), 1.0);
    clock.advance(3);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1.0", "b@2.0", "c@2.0"}));
    EXPECT_EQ(clock.monotonic(), 3);
    EXPECT_FALSE(clock.nextAlarm());
}

TEST(ManualClockAlarmTest, AlarmsAddedWhileAdvancingFireWhenDueWithinTheSameAdvance) {
    ManualClock clock(0, 0);
    std::vector<double> times;
    // A chain: each alarm registers the next one a second later.
    std::function<void()> chain = [&] {
        times.push_back(clock.monotonic());
        clock.addAlarm(clock.monotonic() + 1, chain);
    };
    clock.addAlarm(1, chain);
    // An alarm added in the past is the earliest and fires next, without moving time back; this
    // one was registered before the chain's second link, so it goes first at t=2.
    clock.addAlarm(2, [&] { clock.addAlarm(0.5, [&] { times.push_back(-clock.monotonic()); }); });
    clock.advance(3.5);
    // At 1 the chain adds its link for 2. At 2 the older alarm runs first and adds one for 0.5,
    // which fires at once with the clock still at 2 and records -2; then the chain records 2 and
    // later 3. Its link for 4 lies past 3.5 and stays pending.
    EXPECT_EQ(times, (std::vector<double>{1, -2, 2, 3}));
    EXPECT_EQ(clock.nextAlarm(), 4.0);
}

TEST(ManualClockAlarmTest, FireNextAlarmStepsOneAlarmAtATime) {
    ManualClock clock(0, 0);
    int fired = 0;
    clock.addAlarm(1, [&] { ++fired; });
    clock.addAlarm(1, [&] { ++fired; });
    // The argument is a limit in host time, and it is inclusive: an alarm due at 1 is left alone
    // for 0.5, without moving the clock, and fires for 1.
    EXPECT_FALSE(clock.fireNextAlarm(Clock::secondsToHostTime(0.5)));
    EXPECT_EQ(clock.monotonic(), 0);
    EXPECT_TRUE(clock.fireNextAlarm(Clock::secondsToHostTime(1)));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.monotonic(), 1);
    EXPECT_TRUE(clock.fireNextAlarm(Clock::secondsToHostTime(1)));
    EXPECT_EQ(fired, 2);
}

TEST(ManualClockAlarmTest, AlarmsMayBeAddedAndCancelledFromOtherThreads) {
    ManualClock clock(0, 0);
    std::atomic<int> fired{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                auto id = clock.addAlarm(1 + i % 7, [&] { ++fired; });
                if ((i + t) % 2)
                    clock.cancelAlarm(id);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    clock.advance(10);
    // Of the 100 alarms a thread adds, the 50 with an odd i + t are cancelled, leaving 4 * 50. The
    // latest is due at 7, within the advance to 10.
    EXPECT_EQ(fired, 200);
}

} // namespace
} // namespace platform
