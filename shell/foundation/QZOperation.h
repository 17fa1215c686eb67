#pragma once

// QZOperation: a named, weighted start-up task with progress and a success flag, run by a
// platform OperationQueue. Its work (executeTask) runs on a thread of its own, which counts as
// background activity, so a manual-clock test waits for it.
//
// start() finishes the task without running the work when it was cancelled or when any
// dependency has not succeeded. A work that returns, or raises an exception, completes the task:
// `succeded` is set (on success only) before observers hear Change::Finished, so an observer of
// that change reads the outcome. An exception counts as a failure: a task that ended that way
// must still report that it finished, or the launch would wait for it for ever.
//
// Observers (Operation::addObserver) hear Executing, Finished and Progress on the thread that made
// the change: the task's own thread for its work's progress and its completion.
//
// A work that fails may say why, for the user (setFailureMessage, on the task's thread before it
// returns); the text is read once the task finished. Empty: the cause is not known.
//
// A cancelled task's work is not stopped for it: a long work looks at isCancelled() (or hands
// cancelRequested() to what reads a flag) between its steps and returns false, leaving nothing
// half-written where a finished work's output goes.

#include "platform/foundation/threads/Operation.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {
class ThreadExecutor;
}

class QZOperation : public platform::Operation {
public:
    static constexpr float kDefaultJobWeight = 1.0f;

    explicit QZOperation(std::string name, float jobWeight = kDefaultJobWeight);
    ~QZOperation() override;
    static std::shared_ptr<QZOperation> create(std::string name, float jobWeight = kDefaultJobWeight);

    void start() override;

    bool isConcurrent() const { return true; }
    bool succeded() const { return succeded_.load(); }
    // Why the work failed, in words for the user; empty when not known. Read after Finished.
    std::string failureMessage() const;
    float jobWeight() const { return jobWeight_; }

    // Any thread: progress 0..1 with a Change::Progress notice.
    void updateProgress(float progress);

    // The same answer as QZStorageUtil::storegePath.
    static std::string addonStoregePath(std::string_view name);

    // The work; true on success. Called on the task's own thread. The base is a stand-in of 50
    // progress steps that succeeds.
    virtual bool executeTask();

protected:
    // Set once the task is cancelled, for work that takes a flag to read between its steps.
    const std::atomic<bool>& cancelRequested() const { return cancelRequested_; }
    bool isAsynchronous() const override { return true; }
    void setFailureMessage(std::string message);
    // Hands the work to the task's own thread.
    void main() override;
    void completeOperation(bool success);

private:
    bool dependenciesSucceeded() const;

    const float jobWeight_;
    std::atomic<bool> succeded_{false};
    std::atomic<bool> cancelRequested_{false};
    mutable std::mutex failureMutex_; // guards failureMessage_
    std::string failureMessage_;
    std::shared_ptr<platform::ThreadExecutor> thread_;
};
