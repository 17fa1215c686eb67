#pragma once

// ScriptedTask: a start-up task whose work the test steps through. Each allowed step reports the
// next progress value; one more step ends the work with the scripted outcome. The work waits on
// its own thread until the test allows the next step.

#include "shell/foundation/QZOperation.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/MainLoopPump.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ScriptedTask : public QZOperation {
public:
    enum class Outcome { succeed, fail, raise };

    ScriptedTask(std::string name, float weight, std::vector<float> steps = {},
                 Outcome outcome = Outcome::succeed)
        : QZOperation(std::move(name), weight), steps_(std::move(steps)), outcome_(outcome) {}

    // Lets the work take n more steps.
    void allow(int n = 1) {
        {
            std::lock_guard lock(mutex_);
            allowed_ += n;
        }
        changed_.notify_all();
    }
    void allowAll() { allow(static_cast<int>(steps_.size()) + 1); }

    bool ran() const {
        std::lock_guard lock(mutex_);
        return ran_;
    }
    std::thread::id workThread() const {
        std::lock_guard lock(mutex_);
        return thread_;
    }
    // The progress values reported so far.
    int stepsTaken() const {
        std::lock_guard lock(mutex_);
        return taken_;
    }

    bool executeTask() override {
        {
            std::lock_guard lock(mutex_);
            ran_ = true;
            thread_ = std::this_thread::get_id();
        }
        wakeMainLoop();
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            waitForStep(static_cast<int>(i) + 1);
            updateProgress(steps_[i]);
            {
                std::lock_guard lock(mutex_);
                ++taken_;
            }
            wakeMainLoop();
        }
        waitForStep(static_cast<int>(steps_.size()) + 1);
        if (outcome_ == Outcome::raise)
            throw std::runtime_error("scripted failure");
        return outcome_ == Outcome::succeed;
    }

private:
    // A main loop waiting for this work looks at the test's condition again.
    static void wakeMainLoop() {
        platform::RunLoop::main().post([] {});
    }

    void waitForStep(int step) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return allowed_ >= step; });
    }

    const std::vector<float> steps_;
    const Outcome outcome_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int allowed_ = 0;
    int taken_ = 0;
    bool ran_ = false;
    std::thread::id thread_;
};

// The scripted tasks of one test. A work still waiting when the test ends would hold its thread
// and the background count for ever: finishAll lets every one run out and waits for it.
class ScriptedTasks {
public:
    std::shared_ptr<ScriptedTask> make(std::string name, float weight, std::vector<float> steps = {},
                                       ScriptedTask::Outcome outcome = ScriptedTask::Outcome::succeed) {
        auto task = std::make_shared<ScriptedTask>(std::move(name), weight, std::move(steps), outcome);
        tasks_.push_back(task);
        return task;
    }

    void finishAll() {
        for (auto& task : tasks_)
            task->allowAll();
        platform::testing::runMainLoopUntil([&] {
            for (auto& task : tasks_)
                if (task->ran() && !task->isFinished())
                    return false;
            return true;
        });
        tasks_.clear();
    }

private:
    std::vector<std::shared_ptr<ScriptedTask>> tasks_;
};
