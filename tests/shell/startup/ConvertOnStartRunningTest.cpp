// Running the planned tasks: the weighted progress, the once-only completion on the main thread,
// the failure alert, the idle timer kept off while the work runs, and the stop when the program
// ends first.

#include "ScriptedTask.h"
#include "StartupTest.h"

#include "shell/foundation/QZOperation.h"

#include "platform/ui/app/Application.h"

using Outcome = ScriptedTask::Outcome;

class ConvertOnStartRunningTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        controller_ = QZConvertOnStartViewController::create();
        controller_->setDelegate(delegate_);
        controller_->setProgressCharacterView(shown_);
    }

    void TearDown() override {
        scripted_.finishAll();
        controller_.reset();
        StartupTest::TearDown();
    }

    std::shared_ptr<ScriptedTask> task(std::string name, float weight, std::vector<float> steps = {},
                                       Outcome outcome = Outcome::succeed) {
        return scripted_.make(std::move(name), weight, std::move(steps), outcome);
    }

    void start(std::vector<std::shared_ptr<QZOperation>> tasks) {
        controller_->setTasks(std::move(tasks));
        controller_->startTasks();
    }

    void checkFailure(Outcome outcome);

    // Runs the loop until the screen was shown that many values.
    bool shownCount(std::size_t count) {
        return waitFor([&] { return shown_->values.size() >= count; });
    }

    std::shared_ptr<QZConvertOnStartViewController> controller_;
    std::shared_ptr<RecordingStartDelegate> delegate_ = std::make_shared<RecordingStartDelegate>();
    std::shared_ptr<RecordingProgressView> shown_ = std::make_shared<RecordingProgressView>();

private:
    ScriptedTasks scripted_;
};

TEST_F(ConvertOnStartRunningTest, ProgressIsTheDoneWeightPlusRunningProgressTimesWeightOverTheTotal) {
    auto a = task("a", 1.0f, {0.0f, 0.5f});
    auto b = task("b", 3.0f, {0.25f, 0.5f});
    start({a, b});
    EXPECT_EQ(controller_->allTasksCount(), 2);
    EXPECT_FLOAT_EQ(controller_->allTaskWeight(), 4.0f);

    // Nothing has progressed yet: 0, not 0 over the total.
    a->allow();
    ASSERT_TRUE(shownCount(1));
    EXPECT_FLOAT_EQ(shown_->values.back(), 0.0f);

    a->allow();
    ASSERT_TRUE(shownCount(2));
    EXPECT_FLOAT_EQ(shown_->values.back(), 0.5f * 1 / 4);
    b->allow();
    ASSERT_TRUE(shownCount(3));
    EXPECT_FLOAT_EQ(shown_->values.back(), (0.5f * 1 + 0.25f * 3) / 4);

    // A finished task counts with its whole weight, however far its progress went.
    a->allow();
    ASSERT_TRUE(waitFor([&] { return controller_->doneTasksCount() == 1; }));
    EXPECT_FLOAT_EQ(controller_->doneTaskWeight(), 1.0f);
    b->allow();
    ASSERT_TRUE(shownCount(4));
    EXPECT_FLOAT_EQ(shown_->values.back(), (1.0f + 0.5f * 3) / 4);

    b->allow();
    ASSERT_TRUE(waitFor([&] { return delegate_->doneCount == 1; }));
}

TEST_F(ConvertOnStartRunningTest, SuccessIsReportedOnceOnTheMainThreadWithTheIdleTimerBackOn) {
    auto& application = platform::Application::shared();
    auto first = task("first", 0.3f, {0.5f});
    auto second = task("second", 1.0f);
    auto last = task("last", 0.5f);
    last->addDependency(first);
    last->addDependency(second);
    start({first, second, last});
    EXPECT_TRUE(application.isIdleTimerDisabled());

    first->allowAll();
    second->allowAll();
    ASSERT_TRUE(waitFor([&] { return last->ran(); }));
    EXPECT_EQ(delegate_->doneCount, 0);
    EXPECT_TRUE(application.isIdleTimerDisabled());
    last->allowAll();
    ASSERT_TRUE(waitFor([&] { return delegate_->doneCount > 0; }));

    runFor(1);
    EXPECT_EQ(delegate_->doneCount, 1);
    EXPECT_TRUE(delegate_->onMainThread);
    EXPECT_TRUE(controller_->isFinished());
    EXPECT_FALSE(application.isIdleTimerDisabled());
    EXPECT_EQ(controller_->doneTasksCount(), 3);
    EXPECT_TRUE(alerts().empty());
}

// One failure cancels the other tasks and shows the out-of-space alert once; the completion is
// never reported.
void ConvertOnStartRunningTest::checkFailure(Outcome outcome) {
    auto failing = task("failing", 1.0f, {}, outcome);
    auto dependent = task("dependent", 1.0f);
    dependent->addDependency(failing);
    auto running = task("running", 1.0f, {0.5f});
    start({failing, dependent, running});
    running->allow();
    ASSERT_TRUE(waitFor([&] { return running->stepsTaken() == 1; }));

    failing->allowAll();
    ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
    auto alert = alerts().front();
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(),
              "Please ensure you have enough space left on the device (25MB+) and start the app again.");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(alert->delegate(), nullptr);
    EXPECT_TRUE(running->isCancelled());
    ASSERT_TRUE(waitFor([&] { return dependent->isFinished(); }));
    EXPECT_FALSE(dependent->ran());
    EXPECT_FALSE(dependent->succeded());

    // The running task still ends; nothing reports success, and the alert is not repeated.
    running->allowAll();
    ASSERT_TRUE(waitFor([&] { return running->isFinished(); }));
    runFor(1);
    EXPECT_EQ(delegate_->doneCount, 0);
    EXPECT_FALSE(controller_->isFinished());
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(platform::Application::shared().isIdleTimerDisabled());
}

TEST_F(ConvertOnStartRunningTest, AFailedTaskCancelsTheRestAndShowsTheAlert) {
    checkFailure(Outcome::fail);
}

// An exception in a task's work counts as its failure: without that, the launch would wait
// behind the progress screen for ever.
TEST_F(ConvertOnStartRunningTest, ATaskThatRaisesCancelsTheRestAndShowsTheAlert) {
    checkFailure(Outcome::raise);
}

// The program ending while the tasks run stops them: the ones not started never run, the wait for
// a running one is bounded, and nothing reports afterwards, not even a task that then fails.
TEST_F(ConvertOnStartRunningTest, StoppedTasksAreCancelledWaitedForAndReportNothing) {
    auto running = task("running", 1.0f, {0.5f}, Outcome::fail);
    auto dependent = task("dependent", 1.0f);
    dependent->addDependency(running);
    start({running, dependent});
    running->allow();
    ASSERT_TRUE(waitFor([&] { return running->stepsTaken() == 1; }));
    EXPECT_TRUE(controller_->hasUnfinishedTasks());

    // This work does not look at its cancellation: it is not waited for beyond the bound.
    EXPECT_FALSE(controller_->stopTasks(0.05));
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(dependent->isCancelled());
    EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());

    running->allowAll();
    EXPECT_TRUE(controller_->stopTasks(5));
    EXPECT_FALSE(controller_->hasUnfinishedTasks());
    EXPECT_FALSE(dependent->ran());
    runFor(1);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(delegate_->doneCount, 0);
    EXPECT_FALSE(controller_->isFinished());
}
