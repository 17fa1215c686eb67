/*
 * Runs timers, delayed calls, posted tasks and clock alarms through the main run loop on a manual
 * clock that stands at 1000.0 when a test begins. runFor and runUntil carry the clock along with
 * the loop, while clock().advance moves time on its own, so the loop then finds its timers late.
 * Callbacks count or record the clock into locals captured by reference, and the expectations
 * compare these with due times worked out from 1000.0.
 */
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

class RunLoopTimerTest : public ManualClockTest {
protected:
    // Asks for the main loop on each call and keeps no reference, so the test that calls
    // resetMain() gets the loop as main() returns it afterwards.
    RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RunLoopTimerTest, OneShotTimerFiresAtItsDueTimeNotBefore) {
    int fired = 0;
    double firedAt = 0;
    auto timer = loop().scheduleTimer(1.0, Timer::Repeats::No, [&](Timer&) {
        ++fired;
        firedAt = clock().monotonic();
    });
    EXPECT_EQ(timer->fireDate(), 1001.0);
    // Stops at 1000.999, just short of the due time; the next 0.001 reaches 1001.0.
    runFor(0.999);
    EXPECT_EQ(fired, 0);
    runFor(0.001);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedAt, 1001.0);
    EXPECT_FALSE(timer->isValid());
    runFor(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(loop().scheduledTimerCount(), 0u);
}

TEST_F(RunLoopTimerTest, RepeatingTimerFiresEveryIntervalWithTheClockAtEachTick) {
    std::vector<double> ticks;
    auto timer =
        loop().scheduleTimer(0.1, Timer::Repeats::Yes, [&](Timer&) { ticks.push_back(clock().monotonic()); });
    // 0.35 s holds the ticks at 0.1, 0.2 and 0.3. The next is due at 0.4, and the clock still ends
    // at 1000.35, not at the last tick.
    runFor(0.35);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_DOUBLE_EQ(ticks[0], 1000.1);
    EXPECT_DOUBLE_EQ(ticks[2], 1000.3);
    EXPECT_DOUBLE_EQ(timer->fireDate(), 1000.4);
    EXPECT_DOUBLE_EQ(clock().monotonic(), 1000.35);
    timer->invalidate();
    runFor(1);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(RunLoopTimerTest, LateRepeatingTimerFiresOnceAndKeepsItsPhase) {
    int fired = 0;
    auto timer = loop().scheduleTimer(1.0, Timer::Repeats::Yes, [&](Timer&) { ++fired; });
    // The clock moves on while the loop is busy elsewhere: ticks 1..5 are missed.
    clock().advance(5.5);
    // The ticks of 1001 to 1005 are all past, yet one call stands for the five. The next date
    // stays on the one-second grid: 1006.0, not 1006.5 as counting from the late call would give.
    loop().runUntilIdle();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer->fireDate(), 1006.0);
    runFor(0.499);
    EXPECT_EQ(fired, 1);
    runFor(0.001);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(timer->fireDate(), 1007.0);
}

TEST_F(RunLoopTimerTest, LateExactlyOnATickSkipsToTheNextOne) {
    int fired = 0;
    auto timer = loop().scheduleTimer(0.5, Timer::Repeats::Yes, [&](Timer&) { ++fired; });
    clock().advance(2.0); // now stands on tick 4
    loop().runUntilIdle();
    EXPECT_EQ(fired, 1);
    // The tick at 1002.0 counts as covered by the late call, so the next date must lie strictly
    // after the clock.
    EXPECT_EQ(timer->fireDate(), 1002.5);
}

TEST_F(RunLoopTimerTest, TimerStoppingItselfInItsCallbackNeverFiresAgain) {
    int fired = 0;
    // The returned timer is dropped at once; the loop alone keeps it alive to fire at 1001 and
    // 1002.
    loop().scheduleTimer(1.0, Timer::Repeats::Yes, [&](Timer& t) {
        if (++fired == 2)
            t.invalidate();
    });
    runFor(10);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(loop().scheduledTimerCount(), 0u);
}

TEST_F(RunLoopTimerTest, InvalidatingReleasesWhatTheCallbackCaptured) {
    auto payload = std::make_shared<int>(1);
    std::weak_ptr<int> weak = payload;
    auto timer = loop().scheduleTimer(1.0, Timer::Repeats::Yes, [payload](Timer&) {});
    payload.reset();
    EXPECT_FALSE(weak.expired()); // the loop retains the timer, the timer its callback
    // The test still holds the timer here, so the payload can only go because invalidate() drops
    // the callback, not because the timer is destroyed.
    timer->invalidate();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTimerTest, FireRunsNowAndEndsOnlyAOneShotTimer) {
    int oneShot = 0, repeating = 0;
    auto once = loop().scheduleTimer(5, Timer::Repeats::No, [&](Timer&) { ++oneShot; });
    auto every = loop().scheduleTimer(5, Timer::Repeats::Yes, [&](Timer&) { ++repeating; });
    once->fire();
    every->fire();
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(repeating, 1);
    EXPECT_FALSE(once->isValid());
    EXPECT_TRUE(every->isValid());
    // Both timers were due at 1005. The repeating one still fires then, so a fire() by hand does
    // not use up or move its scheduled tick.
    runFor(5);
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(repeating, 2);
    every->invalidate();
}

TEST_F(RunLoopTimerTest, TimersAndOtherClockAlarmsInterleaveInDueThenSequenceOrder) {
    std::vector<std::string> order;
    // Writes the seconds since 1000 cut to three characters: 1001.0 gives "1.000000", then "1.0".
    auto record = [&](std::string name) {
        order.push_back(name + "@" + std::to_string(clock().monotonic() - 1000).substr(0, 3));
    };
    loop().scheduleTimer(1.0, Timer::Repeats::No, [&](Timer&) { record("timer"); });
    // A device pumping on the clock, due at the same time but registered later, then earlier.
    clock().addAlarm(1001.0, [&] {
        record("device");
        loop().post([&] { record("posted"); });
    });
    clock().addAlarm(1000.5, [&] { record("early"); });
    loop().performAfterDelay(nullptr, 1.0, [&] { record("perform"); });
    runFor(2);
    // "early" was added third but is due first. Those due at 1001.0 run in the order they were
    // added, and the task posted by "device" runs before the next alarm of the same time.
    EXPECT_EQ(order, (std::vector<std::string>{"early@0.5", "timer@1.0", "device@1.0", "posted@1.0",
                                               "perform@1.0"}));
}

TEST_F(RunLoopTimerTest, RunUntilStopsWhenThePredicateHoldsAndLeavesTimeThere) {
    int fired = 0;
    loop().scheduleTimer(1.0, Timer::Repeats::Yes, [&](Timer&) { ++fired; });
    EXPECT_TRUE(runUntil([&] { return fired == 3; }, 10));
    EXPECT_EQ(clock().monotonic(), 1003.0);
    // Times out: 1003.0 plus 2.5 is 1005.5, and the ticks at 1004 and 1005 bring the count to 5.
    EXPECT_FALSE(runUntil([&] { return fired == 100; }, 2.5));
    EXPECT_EQ(clock().monotonic(), 1005.5);
    EXPECT_EQ(fired, 5);
}

TEST_F(RunLoopTimerTest, RunUntilIdleRunsDueWorkButNeverWaitsForFutureTimers) {
    int due = 0, future = 0;
    loop().scheduleTimer(0, Timer::Repeats::No, [&](Timer&) { ++due; });
    loop().scheduleTimer(0.001, Timer::Repeats::No, [&](Timer&) { ++future; });
    runUntilIdle();
    EXPECT_EQ(due, 1);
    EXPECT_EQ(future, 0);
    EXPECT_EQ(clock().monotonic(), 1000.0);
}

TEST_F(RunLoopTimerTest, RunOnceRunsOnlyWhatWasReadyOnEntry) {
    std::vector<int> ran;
    loop().post([&] {
        ran.push_back(1);
        loop().post([&] { ran.push_back(2); });
    });
    // The task posted from inside the first one has to wait for the next runOnce(). The result
    // tells whether anything ran, so the third call returns false.
    EXPECT_TRUE(loop().runOnce());
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_TRUE(loop().runOnce());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(loop().runOnce());
}

TEST_F(RunLoopTimerTest, StopEndsTheInnermostRun) {
    int fired = 0;
    loop().scheduleTimer(1.0, Timer::Repeats::Yes, [&](Timer&) {
        if (++fired == 3)
            loop().stop();
    });
    // run() has no time limit and moves the manual clock to each tick itself; the repeating timer
    // would keep it going without the stop() in the third call.
    loop().run();
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(clock().monotonic(), 1003.0);
}

TEST_F(RunLoopTimerTest, ResetMainDropsTimersPerformsAndPosts) {
    int ran = 0;
    auto timer = loop().scheduleTimer(1.0, Timer::Repeats::Yes, [&](Timer&) { ++ran; });
    loop().performAfterDelay(nullptr, 1.0, [&] { ++ran; });
    loop().post([&] { ++ran; });
    RunLoop::resetMain();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop().scheduledTimerCount(), 0u);
    EXPECT_EQ(loop().pendingTaskCount(), 0u);
    runFor(3);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(clock().nextAlarm());
}

// A spin counts ticks, not time: on the manual clock a fast repeating timer must fire every due
// tick, in order, however far one advance goes.
TEST_F(RunLoopTimerTest, AFastRepeatingTimerFiresEveryDueTickInOrderAsTheClockAdvances) {
    // One jump over all ticks, a step longer than the interval, and one that is no multiple of it.
    // Each pass spans 18.0 s, and 18.0 / 0.006 is 3000 ticks.
    for (double step : {18.0, 0.01, 0.0137}) {
        SCOPED_TRACE(step);
        std::vector<double> ticks;
        // The clock is not set back between passes, so ticks are measured from here.
        const double start = clock().monotonic();
        auto timer = loop().scheduleTimer(0.006, Timer::Repeats::Yes,
                                          [&](Timer&) { ticks.push_back(clock().monotonic()); });
        for (double advanced = 0; advanced + step <= 18.0 + 1e-9; advanced += step)
            runFor(step);
        // Covers what whole steps leave over: 1313 steps of 0.0137 make 17.9881, so 0.0119 remain.
        // The extra 1e-7 puts the clock past tick 3000 despite rounding, but well before tick
        // 3001.
        runFor(18.0 - (clock().monotonic() - start) + 1e-7);
        // The loop would keep the timer into the next pass, where its callback would write to a
        // vector that is gone.
        timer->invalidate();
        ASSERT_EQ(ticks.size(), 3000u);
        for (std::size_t i = 0; i < ticks.size(); ++i)
            ASSERT_NEAR(ticks[i] - start, 0.006 * static_cast<double>(i + 1), 1e-6) << "tick " << i;
    }
}

} // namespace
} // namespace platform
