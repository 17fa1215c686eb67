/*
 * Checks on a manual clock that a display link calls back once per frame interval while it is in a
 * run loop, that leaving the loop only pauses it, and that invalidation ends it.
 */
#include "platform/gl/DisplayLink.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

namespace {

class DisplayLinkTest : public platform::ManualClockTest {};

TEST_F(DisplayLinkTest, FiresEveryIntervalOfManualClockUntilStopped) {
    int calls = 0;
    auto link = platform::DisplayLink::create([&](platform::DisplayLink&) { ++calls; });
    link->setFrameInterval(2);
    EXPECT_DOUBLE_EQ(link->duration(), 1.0 / 60);
    link->addToRunLoop(platform::RunLoop::main());
    runFor(1.0 / 30 - 1e-6);
    EXPECT_EQ(calls, 0);
    runFor(2e-6);
    EXPECT_EQ(calls, 1);
    // Two ticks of 1/60 s make a call due every 1/30 s, so one second adds 30 calls to the first.
    runFor(1.0);
    EXPECT_EQ(calls, 31);

    link->removeFromRunLoop(platform::RunLoop::main());
    EXPECT_FALSE(link->isScheduled());
    runFor(1.0);
    EXPECT_EQ(calls, 31);
    link->addToRunLoop(platform::RunLoop::main());
    runFor(0.1);
    EXPECT_EQ(calls, 34);
    link->invalidate();
    runFor(1.0);
    EXPECT_EQ(calls, 34);
    link->addToRunLoop(platform::RunLoop::main()); // for good
    runFor(1.0);
    EXPECT_EQ(calls, 34);
}

} // namespace
