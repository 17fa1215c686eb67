/*
 * Checks delayed calls on the main run loop: their order, their cancellation and how long they
 * hold their target. A request belongs to a target and may carry a key, and cancelling matches the
 * target alone or the target with a key. The tests move a manual clock with runFor(), so delays
 * are exact and take no real time.
 */
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

class Target : public Object {};

class RunLoopPerformTest : public ManualClockTest {
protected:
    RunLoop& loop() { return RunLoop::main(); }
    std::vector<std::string> ran_;
    std::function<void()> record(std::string name) {
        // The name is copied since the block runs long after this call has returned.
        return [this, name] { ran_.push_back(name); };
    }
};

TEST_F(RunLoopPerformTest, PerformsRunInDueOrderThenInTheOrderTheyWereMade) {
    auto target = std::make_shared<Target>();
    loop().performAfterDelay(target, 2.0, record("late"));
    loop().performAfterDelay(target, 1.0, record("first"));
    loop().performAfterDelay(target, 1.0, record("second"));
    loop().performAfterDelay(target, 0, record("now"));
    EXPECT_TRUE(ran_.empty()); // never inline
    runFor(1.999);
    // At 1.999 s the request made first, due at 2.0, is still waiting. The two due at 1.0 ran in
    // the order they were made, after the one with no delay.
    EXPECT_EQ(ran_, (std::vector<std::string>{"now", "first", "second"}));
    runFor(0.001);
    EXPECT_EQ(ran_.back(), "late");
}

TEST_F(RunLoopPerformTest, CancellingByTargetAndByKeyLeavesTheOthers) {
    auto a = std::make_shared<Target>();
    auto b = std::make_shared<Target>();
    loop().performAfterDelay(a, 1.0, record("a-save"), "save");
    loop().performAfterDelay(a, 1.0, record("a-load"), "load");
    loop().performAfterDelay(a, 1.0, record("a-plain"));
    loop().performAfterDelay(b, 1.0, record("b-save"), "save");

    // A key counts only together with its target: b has a request with the same key, which stays
    // until the cancel at 0.5 s.
    loop().cancelPreviousPerformRequests(a, "save");
    runFor(0.5);
    loop().cancelPreviousPerformRequests(b.get()); // by raw identity, as from a member function
    runFor(1);
    EXPECT_EQ(ran_, (std::vector<std::string>{"a-load", "a-plain"}));

    loop().performAfterDelay(a, 1.0, record("a-again"), "save");
    loop().performAfterDelay(a, 1.0, record("a-other"), "load");
    // Without a key the cancel takes the requests that have one too.
    loop().cancelPreviousPerformRequests(a);
    runFor(2);
    EXPECT_EQ(ran_.size(), 2u);
    EXPECT_EQ(loop().scheduledTimerCount(), 0u);
}

TEST_F(RunLoopPerformTest, CancelThenRescheduleRestartsTheDelay) {
    // The "save a second after the last change" shape.
    auto target = std::make_shared<Target>();
    auto change = [&] {
        loop().cancelPreviousPerformRequests(target, "saveNow");
        loop().performAfterDelay(target, 1.0, record("saved"), "saveNow");
    };
    change();
    runFor(0.9);
    change();
    runFor(0.999);
    // By now 1.899 s have passed since the first change, so its request would have run at 1.0 had
    // it not been cancelled. The second has waited 0.999 s.
    EXPECT_TRUE(ran_.empty());
    runFor(0.001);
    EXPECT_EQ(ran_, (std::vector<std::string>{"saved"}));
}

TEST_F(RunLoopPerformTest, APerformKeepsItsTargetAliveUntilItRunsOrIsCancelled) {
    auto ran = std::make_shared<Target>();
    std::weak_ptr<Target> weakRan = ran;
    loop().performAfterDelay(ran, 1.0, record("ran"));
    ran.reset();
    EXPECT_FALSE(weakRan.expired());
    runFor(1);
    EXPECT_TRUE(weakRan.expired());

    auto cancelled = std::make_shared<Target>();
    std::weak_ptr<Target> weakCancelled = cancelled;
    loop().performAfterDelay(cancelled, 1.0, record("cancelled"));
    loop().cancelPreviousPerformRequests(cancelled);
    // The cancel has already dropped the loop's reference, so this releases the last one, well
    // before the delay would have ended.
    cancelled.reset();
    EXPECT_TRUE(weakCancelled.expired());
    EXPECT_EQ(ran_, (std::vector<std::string>{"ran"}));
}

TEST_F(RunLoopPerformTest, APerformMayCancelItsSiblingsDueAtTheSameTime) {
    auto target = std::make_shared<Target>();
    loop().performAfterDelay(target, 1.0, [&] {
        ran_.push_back("first");
        // The second request is due at this same moment, so the loop must not run it from a list
        // settled before this block was called.
        loop().cancelPreviousPerformRequests(target);
    });
    loop().performAfterDelay(target, 1.0, record("second"));
    runFor(1);
    EXPECT_EQ(ran_, (std::vector<std::string>{"first"}));
}

} // namespace
} // namespace platform
