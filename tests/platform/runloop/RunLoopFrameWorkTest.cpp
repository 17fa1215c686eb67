// Frame work on a clock that is not manual: the drawing of a frame keeps the ticks that fall due
// while it runs, where the app's own work skips them. The clock here is one the test sets, so the
// loop's waits are never reached: runUntilIdle fires only what is due.

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/FrameWork.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

// A system-like clock whose time the test moves.
class SetClock final : public Clock {
public:
    double now() const override { return t; }
    double monotonic() const override { return t; }
    std::uint64_t hostTime() const override { return secondsToHostTime(t); }
    double t = 100;
};

class RunLoopFrameWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setShared(clock_);
        RunLoop::resetMain();
    }
    void TearDown() override {
        RunLoop::resetMain();
        Clock::resetShared();
    }
    RunLoop& loop() { return RunLoop::main(); }
    std::shared_ptr<SetClock> clock_ = std::make_shared<SetClock>();
};

// A 6 ms timer, then 27 ms of work after its first tick: drawn as a frame, every tick due in it
// fires once afterwards, in order; done as app work, the late timer fires once and skips.
TEST_F(RunLoopFrameWorkTest, TicksDueWhileAFrameIsDrawnAreKeptAndThoseMissedToAppWorkSkipped) {
    struct Case {
        const char* name;
        bool frame;
        int ticks;
    };
    const Case cases[] = {{"frame work", true, 5}, {"app work", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunLoop::resetMain();
        clock_->t = 100;
        std::vector<double> firedAt;
        auto timer = loop().scheduleTimer(0.006, Timer::Repeats::Yes, [&](Timer&) { firedAt.push_back(clock_->t); });
        clock_->t = 100.006;
        loop().runUntilIdle();
        ASSERT_EQ(firedAt.size(), 1u);
        auto work = [&] { clock_->t = 100.033; };
        if (c.frame)
            FrameWork::run(work);
        else
            work();
        loop().runUntilIdle();
        EXPECT_EQ(static_cast<int>(firedAt.size()), c.ticks);
        // The next tick keeps the schedule's phase.
        EXPECT_NEAR(timer->fireDate(), 100.036, 1e-9);
        clock_->t = 100.036;
        loop().runUntilIdle();
        EXPECT_EQ(static_cast<int>(firedAt.size()), c.ticks + 1);
        timer->invalidate();
    }
}

// The timer that draws the frames is not owed its own ticks (it would draw frame after frame):
// it skips them, so another timer's owed ticks fire before the next frame; ticks due after the
// frame ended are skipped as ever.
TEST_F(RunLoopFrameWorkTest, TheDrawingTimerIsNotOwedItsOwnTicksAndLaterLatenessStillSkips) {
    int frames = 0;
    int ticks = 0;
    auto other = loop().scheduleTimer(0.006, Timer::Repeats::Yes, [&](Timer&) { ++ticks; });
    auto drawing = loop().scheduleTimer(0.016, Timer::Repeats::Yes, [&](Timer&) {
        // The first frame takes 40 ms, from 16 to 56 ms.
        if (++frames == 1)
            FrameWork::run([&] { clock_->t += 0.040; });
    });
    clock_->t = 100.016;
    loop().runUntilIdle();
    // The other timer: its tick at 6 ms (the one at 12 ms was skipped by the jump to 16 ms), then
    // every tick of the frame, 18 to 54 ms. The drawing timer skips its ticks at 32 and 48 ms, due
    // while it drew: it draws next at 64 ms, after the owed ticks.
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(frames, 1);
    EXPECT_NEAR(drawing->fireDate(), 100.064, 1e-9);
    // App work of 30 ms after the frame: each timer fires once for it.
    clock_->t += 0.030;
    loop().runUntilIdle();
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(frames, 2);
    other->invalidate();
    drawing->invalidate();
}

// Headless runs keep their behaviour: on a manual clock the work just runs and time stands still.
TEST(RunLoopFrameWorkManualTest, OnAManualClockTheWorkJustRuns) {
    ManualClockScope clock;
    int ticks = 0;
    auto timer = RunLoop::main().scheduleTimer(0.006, Timer::Repeats::Yes, [&](Timer&) { ++ticks; });
    bool ran = false;
    FrameWork::run([&] { ran = true; });
    EXPECT_TRUE(ran);
    RunLoop::main().runFor(0.030);
    EXPECT_EQ(ticks, 5);
    timer->invalidate();
}

} // namespace
} // namespace platform
