// QZOperation: its work on a thread of its own, success only from a work that returned success,
// and tasks after a failed or cancelled one that never run.

#include "ScriptedTask.h"
#include "StartupTest.h"

#include "platform/foundation/threads/OperationQueue.h"

#include <atomic>

using platform::Operation;
using platform::OperationQueue;

class QZOperationTest : public StartupTest {
protected:
    // This runs even when a fatal assertion has left the test early with works still waiting for
    // their next step, so they are released here.
    void TearDown() override {
        scripted_.finishAll();
        StartupTest::TearDown();
    }

    // The weight is fixed at 1, since no controller adds up progress in these tests.
    std::shared_ptr<ScriptedTask> scripted(std::string name, std::vector<float> steps = {},
                                           ScriptedTask::Outcome outcome = ScriptedTask::Outcome::succeed) {
        return scripted_.make(std::move(name), 1.0f, std::move(steps), outcome);
    }

    std::shared_ptr<OperationQueue> queue_ = OperationQueue::create("test queue");

private:
    ScriptedTasks scripted_;
};

TEST_F(QZOperationTest, WorkRunsOnAThreadOfItsOwnAndReportsProgressThere) {
    auto task = scripted("work", {0.25f, 0.75f});
    // Both values are atomic because the observer writes them on the work's thread while the test
    // reads them on the main thread.
    std::atomic<int> progressNotices{0};
    std::atomic<bool> progressOffMain{true};
    task->addObserver([&](Operation&, Operation::Change change) {
        if (change != Operation::Change::Progress)
            return;
        ++progressNotices;
        if (platform::RunLoop::isMainThread())
            progressOffMain = false;
    });
    queue_->addOperation(task);
    // No step has been allowed yet, so the work cannot have ended before this check.
    EXPECT_TRUE(task->isExecuting());

    task->allow();
    ASSERT_TRUE(waitFor([&] { return task->stepsTaken() == 1; }));
    EXPECT_FLOAT_EQ(task->progress(), 0.25f);
    EXPECT_FALSE(task->isFinished());
    // Two progress steps need three permits: one was given above, and these two release the 0.75
    // step and the end of the work.
    task->allow(2);
    ASSERT_TRUE(waitFor([&] { return task->isFinished(); }));

    EXPECT_NE(task->workThread(), std::this_thread::get_id());
    EXPECT_TRUE(task->succeded());
    EXPECT_FALSE(task->isExecuting());
    // One notice for each of the two progress values; ending the work adds none.
    EXPECT_EQ(progressNotices.load(), 2);
    EXPECT_TRUE(progressOffMain.load());
}

TEST_F(QZOperationTest, OnlyAWorkThatReturnedSuccessSucceeds) {
    struct Case {
        const char* name;
        ScriptedTask::Outcome outcome;
        bool succeeds;
    };
    const Case cases[] = {
        {"returns success", ScriptedTask::Outcome::succeed, true},
        {"returns failure", ScriptedTask::Outcome::fail, false},
        // The exception is caught on the task's thread: the task still finishes, as a failure.
        {"raises an exception", ScriptedTask::Outcome::raise, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = scripted(c.name, {}, c.outcome);
        // succeded is already set when observers hear that the task finished.
        std::atomic<int> succeededWhenFinished{-1};
        task->addObserver([&](Operation& op, Operation::Change change) {
            // The cast is valid because the observed object is a ScriptedTask, which derives from
            // QZOperation.
            if (change == Operation::Change::Finished)
                succeededWhenFinished = static_cast<QZOperation&>(op).succeded() ? 1 : 0;
        });
        queue_->addOperation(task);
        // With no progress steps this gives a single permit, just enough to let the work reach its
        // outcome.
        task->allowAll();
        // Observers hear of the end on the task's thread, just after it reads as finished.
        ASSERT_TRUE(waitFor([&] { return task->isFinished() && succeededWhenFinished.load() != -1; }));
        EXPECT_EQ(task->succeded(), c.succeeds);
        EXPECT_EQ(succeededWhenFinished.load(), c.succeeds ? 1 : 0);
    }
}

TEST_F(QZOperationTest, ATaskAfterAFailedOrCancelledOneNeverRuns) {
    auto failing = scripted("failing", {}, ScriptedTask::Outcome::fail);
    // The tasks that must not run are never given a permit. If one did start, it would block in
    // its work and the queue would not drain below.
    auto afterFailure = scripted("after failure");
    afterFailure->addDependency(failing);
    auto cancelled = scripted("cancelled");
    // Cancelled before it enters the queue, so its work has no chance to begin.
    cancelled->cancel();
    auto afterCancelled = scripted("after cancelled");
    afterCancelled->addDependency(cancelled);
    auto succeeding = scripted("succeeding");
    auto afterSuccess = scripted("after success");
    afterSuccess->addDependency(succeeding);

    // The dependent tasks are added ahead of the ones they wait for, so the result has to come
    // from the dependencies and not from the order of adding.
    for (auto& task : {afterFailure, failing, afterCancelled, cancelled, afterSuccess, succeeding})
        queue_->addOperation(task);
    failing->allowAll();
    succeeding->allowAll();
    ASSERT_TRUE(waitFor([&] { return afterSuccess->ran(); }));
    afterSuccess->allowAll();
    // An empty queue makes the checks below final: nothing is left that could still start.
    ASSERT_TRUE(waitFor([&] { return queue_->operationCount() == 0; }));

    for (auto& task : {afterFailure, cancelled, afterCancelled}) {
        SCOPED_TRACE(task->name());
        // Tasks that are skipped still count as finished; otherwise they would stay in the queue
        // and block whatever depends on them.
        EXPECT_TRUE(task->isFinished());
        EXPECT_FALSE(task->ran());
        EXPECT_FALSE(task->succeded());
    }
    EXPECT_TRUE(afterSuccess->succeded());
}

TEST_F(QZOperationTest, TheBaseWorkStepsToTheEndAndSucceeds) {
    // The plain base class needs no permits: its own work runs through without the test stepping
    // it, and leaves the progress at exactly 1.
    auto task = QZOperation::create("stand-in");
    EXPECT_FLOAT_EQ(task->jobWeight(), 1.0f);
    EXPECT_TRUE(task->isConcurrent());
    queue_->addOperation(task);
    ASSERT_TRUE(waitFor([&] { return task->isFinished(); }));
    EXPECT_TRUE(task->succeded());
    EXPECT_DOUBLE_EQ(task->progress(), 1.0);
}
