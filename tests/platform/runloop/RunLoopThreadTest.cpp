#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform {
namespace {

class RunLoopThreadTest : public ManualClockTest {
protected:
    RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RunLoopThreadTest, PostNeverRunsInlineAndRunsInOrder) {
    std::vector<int> ran;
    loop().post([&] { ran.push_back(1); });
    loop().post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(RunLoop::isMainThread());
    EXPECT_EQ(&RunLoop::current(), &loop());
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(RunLoopThreadTest, PostFromAnotherThreadRunsOnTheMainThread) {
    std::atomic<bool> ranOnMain{false};
    std::atomic<int> ran{0};
    std::thread worker([&] {
        EXPECT_FALSE(RunLoop::isMainThread());
        EXPECT_NE(&RunLoop::current(), &RunLoop::main());
        for (int i = 0; i < 100; ++i)
            RunLoop::main().post([&] {
                ++ran;
                ranOnMain = RunLoop::isMainThread();
            });
    });
    worker.join();
    EXPECT_EQ(ran, 0);
    runUntilIdle();
    EXPECT_EQ(ran, 100);
    EXPECT_TRUE(ranOnMain);
}

TEST_F(RunLoopThreadTest, PostAndWaitRunsInlineOnTheLoopsThread) {
    bool ran = false;
    loop().postAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(loop().pendingTaskCount(), 0u);
}

TEST_F(RunLoopThreadTest, PostAndWaitFromAWorkerWaitsForTheMainLoopAndCarriesExceptions) {
    std::atomic<bool> workerDone{false};
    std::vector<int> order;
    // A thread of our own tells the manual driver it is working, so the driver waits for it
    // instead of running the clock to the end.
    std::thread worker([&, activity = BackgroundActivity::begin()]() mutable {
        RunLoop::main().postAndWait([&] { order.push_back(1); });
        order.push_back(2); // the main loop has run the task: no race on `order`
        EXPECT_THROW(RunLoop::main().postAndWait([] { throw std::runtime_error("boom"); }),
                     std::runtime_error);
        workerDone = true;
        activity.reset();
    });
    EXPECT_TRUE(runUntil([&] { return workerDone.load(); }, 1)); // posts wake the waiting loop
    EXPECT_EQ(clock().monotonic(), 1000.0);
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(RunLoopThreadTest, ResetMainReleasesAThreadBlockedInPostAndWait) {
    std::promise<void> posted;
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        RunLoop::main().post([&posted] { posted.set_value(); }); // a marker the test waits for
        RunLoop::main().postAndWait([&] { ran = true; });
    });
    // Wait (wall time) until both tasks are queued, without running them.
    while (loop().pendingTaskCount() < 2)
        std::this_thread::yield();
    RunLoop::resetMain();
    worker.join();
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopThreadTest, ManualDriverWaitsForBackgroundWorkBeforeMovingTime) {
    Executor::setShared(std::make_shared<ThreadExecutor>());
    std::atomic<double> repliedAt{0};
    std::promise<void> release;
    auto gate = release.get_future().share();
    Executor::shared().execute([gate, &repliedAt] {
        gate.wait(); // the work takes as long as the test decides, in wall time
        RunLoop::main().post([&repliedAt] { repliedAt = Clock::shared().monotonic(); });
    });
    std::thread releaser([&] { release.set_value(); });
    // A timer at +1 s must not fire before the background reply: background work takes no clock time.
    double timerAt = 0;
    loop().scheduleTimer(1, Timer::Repeats::No, [&](Timer&) { timerAt = clock().monotonic(); });
    EXPECT_TRUE(runUntil([&] { return timerAt > 0; }, 10));
    releaser.join();
    EXPECT_EQ(repliedAt, 1000.0);
    EXPECT_EQ(timerAt, 1001.0);
    EXPECT_TRUE(BackgroundActivity::isIdle());
    Executor::setShared(std::make_shared<ThreadExecutor>()); // joins the finished thread
}

TEST_F(RunLoopThreadTest, WaitForBackgroundWorkRunsRepliesWithoutMovingTime) {
    auto executor = std::make_shared<ThreadExecutor>();
    std::atomic<int> replies{0};
    for (int i = 0; i < 8; ++i)
        executor->execute([&] { RunLoop::main().post([&] { ++replies; }); });
    loop().waitForBackgroundWork();
    EXPECT_EQ(replies, 8);
    EXPECT_EQ(clock().monotonic(), 1000.0);
}

TEST_F(RunLoopThreadTest, WorkerLoopRunsItsTimersWhenTheMainDriverReachesThem) {
    std::promise<std::shared_ptr<RunLoop>> loopReady;
    std::atomic<int> ticks{0};
    std::atomic<bool> ticksOnWorker{true};
    std::atomic<bool> quit{false};
    std::thread worker([&] {
        auto& own = RunLoop::current();
        auto timer = own.scheduleTimer(1.0, Timer::Repeats::Yes, [&](Timer&) {
            ticksOnWorker = ticksOnWorker && own.isCurrent() && !RunLoop::isMainThread();
            ++ticks;
        });
        // Announced from inside the run: queued work counts as background activity only while
        // the worker's loop runs.
        own.post([&] { loopReady.set_value(std::static_pointer_cast<RunLoop>(own.shared_from_this())); });
        own.runUntil([&] { return quit.load(); }, 1e9);
        timer->invalidate();
    });
    auto workerLoop = loopReady.get_future().get();
    runFor(3.5);
    // Each tick counted as background work until the worker ran it, so all three are in.
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(ticksOnWorker);
    workerLoop->post([&] { quit = true; });
    worker.join();
}

TEST_F(RunLoopThreadTest, TimersAndPerformsMayBeScheduledFromOtherThreads) {
    auto target = std::make_shared<Object>();
    std::atomic<int> fired{0};
    std::thread worker([&] {
        RunLoop::main().scheduleTimer(1.0, Timer::Repeats::No, [&](Timer&) { ++fired; });
        RunLoop::main().performAfterDelay(target, 1.0, [&] { ++fired; });
        RunLoop::main().performAfterDelay(
            target, 1.0, [&] { ++fired; }, "cancelled");
        RunLoop::main().cancelPreviousPerformRequests(target, "cancelled");
    });
    worker.join();
    runFor(1);
    EXPECT_EQ(fired, 2);
}

} // namespace
} // namespace platform
