#include "shell/foundation/QZOperation.h"

#include "shell/foundation/QZStorageUtil.h"

#include "platform/foundation/threads/ThreadExecutor.h"

#include <cstdio>
#include <exception>
#include <utility>

QZOperation::QZOperation(std::string name, float jobWeight)
    : platform::Operation(std::move(name)), jobWeight_(jobWeight),
      thread_(std::make_shared<platform::ThreadExecutor>()) {
    // The observer goes with the task: it may hold the task's own address.
    addObserver([this](Operation&, Change change) {
        if (change == Change::Cancelled)
            cancelRequested_.store(true);
    });
}

// The executor joins the work's thread, unless the task is released on that very thread.
QZOperation::~QZOperation() = default;

std::shared_ptr<QZOperation> QZOperation::create(std::string name, float jobWeight) {
    return std::make_shared<QZOperation>(std::move(name), jobWeight);
}

void QZOperation::start() {
    // A task after a failed one has nothing to build on: it ends as a cancelled one does, without
    // running and without success.
    if (!isCancelled() && !dependenciesSucceeded())
        cancel();
    platform::Operation::start();
}

bool QZOperation::dependenciesSucceeded() const {
    for (const auto& dependency : dependencies()) {
        auto task = std::dynamic_pointer_cast<QZOperation>(dependency);
        const bool succeeded = task ? task->succeded() : !dependency->isCancelled();
        if (!succeeded)
            return false;
    }
    return true;
}

void QZOperation::main() {
    // The thread holds the task until its work has completed it.
    thread_->execute([self = sharedAs<QZOperation>()] {
        bool success = false;
        try {
            success = self->executeTask();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "start-up task \"%s\" failed: %s\n", self->name().c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "start-up task \"%s\" failed with an exception\n", self->name().c_str());
        }
        self->completeOperation(success);
    });
}

void QZOperation::completeOperation(bool success) {
    if (success)
        succeded_.store(true);
    finish();
}

std::string QZOperation::failureMessage() const {
    std::lock_guard lock(failureMutex_);
    return failureMessage_;
}

void QZOperation::setFailureMessage(std::string message) {
    std::lock_guard lock(failureMutex_);
    failureMessage_ = std::move(message);
}

void QZOperation::updateProgress(float progress) {
    setProgress(progress);
}

bool QZOperation::executeTask() {
    constexpr int kSteps = 50;
    for (int step = 1; step <= kSteps; ++step)
        updateProgress(static_cast<float>(step) / kSteps);
    return true;
}

std::string QZOperation::addonStoregePath(std::string_view name) {
    return QZStorageUtil::storegePath(name);
}
