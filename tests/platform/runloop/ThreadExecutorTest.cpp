// The app's executor keeps the threads of finished tasks for the next ones, yet never lets a task
// wait behind another: background work may block.

#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <set>
#include <thread>

namespace platform {
namespace {

class ThreadExecutorTest : public ManualClockTest {
protected:
    void settle() { RunLoop::main().waitForBackgroundWork(); }
};

TEST_F(ThreadExecutorTest, TasksOneAfterAnotherRunOnOneWorker) {
    ThreadExecutor executor;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 10; ++i) {
        std::thread::id ranOn;
        executor.execute([&ranOn] { ranOn = std::this_thread::get_id(); });
        settle();
        threads.insert(ranOn);
    }
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    EXPECT_EQ(executor.workersStarted(), 1);
}

TEST_F(ThreadExecutorTest, ABlockedTaskNeverHoldsUpTheNextOne) {
    ThreadExecutor executor;
    // The first task waits for the second: with the second queued behind it, neither would end.
    std::promise<void> opened;
    auto gate = opened.get_future().share();
    std::atomic<bool> firstSawTheGate{false};
    executor.execute([gate, &firstSawTheGate] {
        firstSawTheGate = gate.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    });
    executor.execute([&opened] { opened.set_value(); });
    settle();
    EXPECT_TRUE(firstSawTheGate);
    EXPECT_EQ(executor.workersStarted(), 2);
}

TEST_F(ThreadExecutorTest, ABurstRunsAllAtOnceAndOnlyAFewWorkersStay) {
    ThreadExecutor executor;
    const int burst = ThreadExecutor::idleWorkerLimit() + 6;
    // Each task waits until every one of them has started: they must all run at the same time.
    std::latch allStarted(burst);
    for (int i = 0; i < burst; ++i)
        executor.execute([&allStarted] { allStarted.arrive_and_wait(); });
    settle();
    EXPECT_EQ(executor.workersStarted(), burst);
    EXPECT_LE(executor.workersAlive(), ThreadExecutor::idleWorkerLimit());
    EXPECT_GE(executor.workersAlive(), 1);
    // The next burst runs on the ones that stayed, and starts only what it lacks.
    const int before = executor.workersStarted();
    std::latch again(burst);
    for (int i = 0; i < burst; ++i)
        executor.execute([&again] { again.arrive_and_wait(); });
    settle();
    EXPECT_LE(executor.workersStarted() - before, burst - 1);
    EXPECT_TRUE(BackgroundActivity::isIdle());
}

TEST_F(ThreadExecutorTest, ATaskMayReleaseTheExecutorsLastOwner) {
    auto executor = std::make_shared<ThreadExecutor>();
    std::promise<void> go;
    auto started = go.get_future().share();
    std::atomic<bool> finished{false};
    // A worker kept from an earlier task, then the task that lets go of the executor.
    executor->execute([] {});
    settle();
    executor->execute([keep = executor, started, &finished]() mutable {
        started.wait();
        keep.reset(); // the executor ends here, on its own worker
        finished = true;
    });
    executor.reset();
    go.set_value();
    settle();
    EXPECT_TRUE(finished);
}

TEST_F(ThreadExecutorTest, DestroyingTheExecutorWaitsForItsTasks) {
    std::atomic<int> ran{0};
    {
        ThreadExecutor executor;
        for (int i = 0; i < 12; ++i)
            executor.execute([&ran] { ++ran; });
    }
    EXPECT_EQ(ran, 12);
    EXPECT_TRUE(BackgroundActivity::isIdle());
}

} // namespace
} // namespace platform
