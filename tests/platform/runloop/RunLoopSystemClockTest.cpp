// The run loop on the machine's clocks, as the app runs it. These tests wait for events that
// come within milliseconds; the long timeouts only guard against a hang and are never reached.

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace platform {
namespace {

class RunLoopSystemClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::resetShared();
        RunLoop::resetMain();
    }
    void TearDown() override { RunLoop::resetMain(); }
    RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RunLoopSystemClockTest, TimersAndPostsFromOtherThreadsWakeAWaitingLoop) {
    bool fired = false;
    std::atomic<bool> posted{false};
    loop().scheduleTimer(0.001, Timer::Repeats::No, [&](Timer&) { fired = true; });
    std::thread worker([&] { RunLoop::main().post([&] { posted = true; }); });
    EXPECT_TRUE(loop().runUntil([&] { return fired && posted; }, 60));
    worker.join();
}

TEST_F(RunLoopSystemClockTest, CancelledPerformsNeverRun) {
    auto target = std::make_shared<Object>();
    bool cancelledRan = false, ran = false;
    loop().performAfterDelay(
        target, 0.001, [&] { cancelledRan = true; }, "cancelled");
    loop().performAfterDelay(target, 0.002, [&] { ran = true; });
    loop().cancelPreviousPerformRequests(target, "cancelled");
    EXPECT_TRUE(loop().runUntil([&] { return ran; }, 60));
    EXPECT_FALSE(cancelledRan);
}

TEST_F(RunLoopSystemClockTest, AWorkerThreadRunsItsOwnLoopUntilStopped) {
    std::atomic<int> ticks{0};
    std::thread worker([&] {
        auto& own = RunLoop::current();
        own.scheduleTimer(0.001, Timer::Repeats::Yes, [&](Timer& t) {
            if (++ticks == 3) {
                t.invalidate();
                own.stop();
            }
        });
        own.run();
    });
    worker.join();
    EXPECT_EQ(ticks, 3);
}

TEST_F(RunLoopSystemClockTest, RunForZeroRunsWhatIsReady) {
    int ran = 0;
    loop().post([&] { ++ran; });
    loop().runFor(0);
    EXPECT_EQ(ran, 1);
}

// Work posted as fast as it is run (a download's data, a task that posts itself again) does not
// hold a run past its end: the run returns with that work still posted. What was ready when the
// run began runs all the same.
TEST_F(RunLoopSystemClockTest, WorkPostedAsFastAsItRunsEndsNoRunPastItsEnd) {
    constexpr int kCap = 50'000'000; // ends the chain where the run would never end
    int ran = 0, readyOnEntry = 0;
    std::function<void()> again = [&] {
        if (++ran < kCap)
            loop().post(again);
    };
    for (int i = 0; i < 3; ++i)
        loop().post([&] { ++readyOnEntry; });
    loop().post(again);
    loop().runFor(0.02);
    EXPECT_EQ(readyOnEntry, 3);
    EXPECT_GT(ran, 0);
    EXPECT_LT(ran, kCap) << "the run went on while work kept coming";
    for (const bool predicateRun : {true, false}) {
        const int before = ran;
        if (predicateRun)
            EXPECT_FALSE(loop().runUntil([] { return false; }, 0.02));
        else
            loop().runFor(0.02);
        EXPECT_GT(ran, before);
        EXPECT_LT(ran, kCap);
    }
}

} // namespace
} // namespace platform
