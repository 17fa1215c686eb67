/*
 * Checks how an operation queue decides when to hand work to its executor, and how results get
 * back. Most tests use a manual executor: operations that are ready and within the concurrency
 * limit become pending tasks, and the test runs them one by one or all together. An operation that
 * finishes, even by cancelling or throwing, frees its dependents and its place in the queue.
 * Observers are called as the work proceeds, while progress handlers and completion blocks wait
 * for the main loop to run. One test repeats the path on real threads, and the last checks the
 * manual executor alone.
 */
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/core/Error.h"
#include "platform/foundation/threads/ManualExecutor.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

class OperationQueueTest : public ManualClockTest {
protected:
    ManualClockScope::ExecutorKind executorKind() const override {
        // With this kind nothing runs until a test asks for it, so the pending count can be
        // checked between steps.
        return ManualClockScope::ExecutorKind::Manual;
    }

    std::shared_ptr<Operation> op(const std::string& name) {
        // The body writes to ran_ without a lock, so these operations suit executors that run them
        // on the test's own thread.
        return Operation::create(name, [this, name](Operation&) { ran_.push_back(name); });
    }
    std::vector<std::string> ran_;
};

TEST_F(OperationQueueTest, DependentOperationsWaitForTheirDependencies) {
    // The start-up shape: sounds and extraction at once, conversion after extraction, the update
    // after everything.
    auto queue = OperationQueue::create("Startup operations queue");
    auto sounds = op("sounds"), extract = op("extract"), lowRes = op("lowRes"), upgrade = op("upgrade");
    lowRes->addDependency(extract);
    for (auto& d : {sounds, extract, lowRes})
        upgrade->addDependency(d);
    queue->addOperations({sounds, extract, lowRes, upgrade});
    // Pending counts what the executor has been given: sounds and extract, which depend on
    // nothing. The queue's own count also includes the two that are waiting.
    EXPECT_EQ(manualExecutor()->pendingCount(), 2u);
    EXPECT_EQ(queue->operationCount(), 4u);

    manualExecutor()->runNext(); // sounds
    EXPECT_FALSE(upgrade->isReady());
    manualExecutor()->runNext(); // extract: lowRes becomes ready
    // This is lowRes alone; upgrade still waits for it, though its other two dependencies are
    // done.
    EXPECT_EQ(manualExecutor()->pendingCount(), 1u);
    manualExecutor()->runAll();
    EXPECT_EQ(ran_, (std::vector<std::string>{"sounds", "extract", "lowRes", "upgrade"}));
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(OperationQueueTest, MaxConcurrentOperationCountLimitsWhatRunsAtOnce) {
    auto queue = OperationQueue::create();
    queue->setMaxConcurrentOperationCount(1);
    queue->addOperations({op("a"), op("b"), op("c")});
    EXPECT_EQ(manualExecutor()->pendingCount(), 1u);
    manualExecutor()->runNext();
    // The end of "a" made room for "b", so the count is 1 again, not 0.
    EXPECT_EQ(manualExecutor()->pendingCount(), 1u);
    queue->setMaxConcurrentOperationCount(OperationQueue::kDefaultMaxConcurrentOperationCount);
    // Raising the limit hands over "c" at once, without waiting for "b" to finish.
    EXPECT_EQ(manualExecutor()->pendingCount(), 2u);
    manualExecutor()->runAll();
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(OperationQueueTest, CancelledOperationsFinishWithoutRunningAndReleaseTheirDependents) {
    auto queue = OperationQueue::create();
    auto first = op("first"), second = op("second"), waiting = op("waiting");
    second->addDependency(first);
    waiting->addDependency(second);
    queue->addOperations({first, second, waiting});
    waiting->cancel(); // cancelled: ready at once, whatever its dependencies
    queue->cancelAllOperations();
    manualExecutor()->runAll();
    EXPECT_TRUE(ran_.empty());
    // Cancelling does not drop an operation: it still reaches the finished state, which is what
    // releases dependents and empties the queue.
    EXPECT_TRUE(first->isFinished() && second->isFinished() && waiting->isFinished());
    EXPECT_TRUE(second->isCancelled());
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(OperationQueueTest, ObserversHearChangesOnTheWorkingThreadAndBlocksRunOnTheMainLoop) {
    auto queue = OperationQueue::create();
    std::vector<std::string> events;
    auto work = Operation::create("work", [&](Operation& self) {
        self.setProgress(0.5);
        self.setProgress(1.0);
    });
    work->addObserver([&](Operation& o, Operation::Change c) {
        // Comparing with one kind of change at a time lets the observer ignore the others it may
        // be told of.
        if (c == Operation::Change::Progress)
            events.push_back("observer progress " + std::to_string(o.progress()).substr(0, 3));
        if (c == Operation::Change::Finished)
            events.push_back("observer finished");
    });
    work->setProgressHandler(
        [&](double p) { events.push_back("main progress " + std::to_string(p).substr(0, 3)); });
    work->setCompletionBlock([&] { events.push_back("main completion"); });
    int emptied = 0;
    // Adds 1 for each notification that finds the queue empty, so the total of 1 below also rules
    // out a repeated one.
    queue->addObserver([&](OperationQueue& q) { emptied += q.operationCount() == 0; });
    queue->addOperation(work);
    manualExecutor()->runAll();
    // The operation has finished, yet nothing marked "main" is here: those calls are queued on the
    // main loop, which has not run. After runUntilIdle() they follow in the order they were made.
    EXPECT_EQ(events, (std::vector<std::string>{"observer progress 0.5", "observer progress 1.0",
                                                "observer finished"}));
    EXPECT_EQ(emptied, 1);
    runUntilIdle();
    EXPECT_EQ(events,
              (std::vector<std::string>{"observer progress 0.5", "observer progress 1.0", "observer finished",
                                        "main progress 0.5", "main progress 1.0", "main completion"}));
}

TEST_F(OperationQueueTest, AThrowingOperationStillFinishes) {
    auto queue = OperationQueue::create();
    auto throwing = Operation::create("throws", [](Operation&) { throw std::runtime_error("no space"); });
    auto after = op("after");
    after->addDependency(throwing);
    queue->addOperations({throwing, after});
    // The exception must stay inside the operation: if it left runAll(), the test would fail here
    // and "after" would never be released.
    manualExecutor()->runAll();
    EXPECT_TRUE(throwing->isFinished());
    EXPECT_EQ(ran_, (std::vector<std::string>{"after"}));
}

TEST_F(OperationQueueTest, AnOperationGoesIntoOneQueueOnce) {
    auto queue = OperationQueue::create();
    auto other = OperationQueue::create();
    auto once = op("once");
    queue->addOperation(once);
    EXPECT_THROW(queue->addOperation(once), NamedException);
    EXPECT_THROW(other->addOperation(once), NamedException);
    manualExecutor()->runAll();
    // Having finished does not make an operation reusable. The single entry in ran_ shows that the
    // refused additions queued nothing.
    EXPECT_THROW(queue->addOperation(once), NamedException);
    EXPECT_EQ(ran_.size(), 1u);
}

TEST_F(OperationQueueTest, RealThreadsReportBackThroughTheMainLoop) {
    // The executor is given explicitly, so this queue uses real threads despite the fixture's
    // manual kind.
    auto queue = OperationQueue::create("threads", std::make_shared<ThreadExecutor>());
    std::mutex mutex;
    std::vector<int> finishedOnWorkers;
    int completions = 0;
    std::shared_ptr<Operation> last;
    for (int i = 0; i < 6; ++i) {
        // The index is captured by value because the body may run after the loop has moved on; the
        // rest outlives the operations.
        auto work = Operation::create("n", [&, i](Operation&) {
            std::lock_guard lock(mutex);
            finishedOnWorkers.push_back(i);
        });
        work->setCompletionBlock([&] { ++completions; }); // main loop: no lock needed
        // Chaining each operation to the one before fixes the order 0 to 5 whatever the threads
        // do. The earlier one may already have finished by the time this is added, and that must
        // not hold the new one back.
        if (last)
            work->addDependency(last);
        last = work;
        queue->addOperation(work);
    }
    EXPECT_TRUE(runUntil([&] { return completions == 6; }, 10));
    // Read without the lock: six completions mean the six bodies have ended, so no worker still
    // writes to the vector.
    EXPECT_EQ(finishedOnWorkers, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(clock().monotonic(), 1000.0); // background work took no clock time
}

TEST(ManualExecutorTest, RunsTasksInOrderIncludingThoseTheyQueue) {
    ManualExecutor executor;
    std::vector<int> ran;
    executor.execute([&] {
        ran.push_back(1);
        executor.execute([&] { ran.push_back(3); });
    });
    executor.execute([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    // The task queued by the first one goes behind the second and is still run, and counted, by
    // the same runAll().
    EXPECT_EQ(executor.runAll(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(executor.runNext());
}

} // namespace
} // namespace platform
