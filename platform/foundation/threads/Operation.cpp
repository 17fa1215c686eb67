/*
 * Keeps an operation's life as a few flags under one mutex and tells observers of each step.
 * start() claims the single run, calls main(), and finish() ends it, either from start() or, for
 * asynchronous subclasses, later. Methods change the flags under the lock and call notify() only
 * after dropping it, because observers such as a queue's read the operation's state again and the
 * mutex is not recursive. Progress and completion callbacks are instead posted to the main loop.
 */
#include "platform/foundation/threads/Operation.h"

#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace platform {

std::shared_ptr<Operation> Operation::create(std::string name, Work work) {
    return std::make_shared<Operation>(std::move(name), std::move(work));
}

Operation::Operation(std::string name, Work work) : name_(std::move(name)), work_(std::move(work)) {}

Operation::~Operation() = default;

std::string Operation::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void Operation::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
    if (!operation || operation.get() == this)
        return;
    {
        std::lock_guard lock(mutex_);
        if (std::find(dependencies_.begin(), dependencies_.end(), operation) != dependencies_.end())
            return;
        dependencies_.push_back(operation);
    }
    // When the dependency finishes this one may become ready; a queue holding it hears of it.
    operation->addObserver([weak = weakAs<Operation>()](Operation&, Change change) {
        if (change != Change::Finished)
            return;
        if (auto self = weak.lock())
            self->notify(Change::Ready);
    });
}

void Operation::removeDependency(const std::shared_ptr<Operation>& operation) {
    {
        std::lock_guard lock(mutex_);
        std::erase(dependencies_, operation);
    }
    // Ready is only a hint to look again: it is sent even if other dependencies are unfinished,
    // and the queue checks isReady() itself.
    notify(Change::Ready);
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
    std::lock_guard lock(mutex_);
    return dependencies_;
}

void Operation::cancel() {
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || finished_)
            return;
        // Only the flag changes here. A queued operation that has not started now counts as ready,
        // so its queue hands it to the executor and start() finishes it without main().
        cancelled_ = true;
    }
    notify(Change::Cancelled);
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool Operation::isExecuting() const {
    std::lock_guard lock(mutex_);
    return executing_;
}

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool Operation::isReady() const {
    // Copied first: each dependency's state is read under its own lock, never under ours.
    auto dependencies = this->dependencies();
    if (isCancelled())
        return true;
    // With no dependencies this is true, so such an operation is ready at once.
    return std::all_of(dependencies.begin(), dependencies.end(), [](auto& d) { return d->isFinished(); });
}

bool Operation::waitUntilFinished(double seconds) const {
    std::unique_lock lock(mutex_);
    // A negative timeout becomes 0, which just reports the current state. The predicate also
    // covers spurious wakeups and an operation that finished before the call.
    return finishedChanged_.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)),
                                     [this] { return finished_; });
}

double Operation::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void Operation::setProgress(double progress) {
    std::shared_ptr<const std::function<void(double)>> handler;
    {
        std::lock_guard lock(mutex_);
        progress_ = progress;
        // Sharing the handler lets a call already posted keep the one it was given, even if
        // setProgressHandler() replaces it before the main loop gets there.
        handler = progressHandler_;
    }
    notify(Change::Progress);
    if (handler)
        RunLoop::main().post([handler, progress] { (*handler)(progress); });
}

void Operation::setProgressHandler(std::function<void(double)> handler) {
    auto shared = handler ? std::make_shared<const std::function<void(double)>>(std::move(handler)) : nullptr;
    std::lock_guard lock(mutex_);
    progressHandler_ = std::move(shared);
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completionBlock_ = std::move(block);
}

Operation::ObserverId Operation::addObserver(Observer observer) {
    return observers_.add(std::move(observer));
}

void Operation::removeObserver(ObserverId id) {
    observers_.remove(id);
}

void Operation::notify(Change change) {
    auto self = sharedAs<Operation>(); // an observer may release the last owner
    observers_.notify(*this, change);
}

bool Operation::markEnqueued() {
    std::lock_guard lock(mutex_);
    if (enqueued_ || started_ || finished_)
        return false;
    // Tested and set under one lock, so when two queues compete for the operation only one wins.
    // The flag is never reset.
    enqueued_ = true;
    return true;
}

void Operation::start() {
    bool cancelled;
    {
        std::lock_guard lock(mutex_);
        if (started_ || finished_)
            return;
        started_ = true;
        // Decided once, here: a cancel() arriving later no longer keeps main() from running, and
        // the work has to look at isCancelled().
        cancelled = cancelled_;
        executing_ = !cancelled;
    }
    if (cancelled) {
        finish();
        return;
    }
    notify(Change::Executing);
    try {
        main();
    } catch (...) {
        // Dropped: the work failed, and the operation still finishes so that nothing waits for it.
    }
    if (!isAsynchronous())
        finish();
}

void Operation::main() {
    Work work;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the block runs without the lock; it may call setProgress() or
        // isCancelled(), which take it.
        work = work_;
    }
    if (work)
        work(*this);
}

void Operation::finish() {
    auto self = sharedAs<Operation>(); // a waiter woken below may release the last owner
    bool wasExecuting;
    std::function<void()> completion;
    {
        std::lock_guard lock(mutex_);
        if (finished_)
            return;
        // False when the operation was cancelled before it started. Observers then hear only
        // Finished from here, while a normal run gives Executing, Executing, Finished.
        wasExecuting = std::exchange(executing_, false);
        finished_ = true;
        completion = std::move(completionBlock_);
        completionBlock_ = nullptr;
        // Waiters can wake as soon as the lock drops, so waitUntilFinished() may return before
        // observers, including the queue, have heard of it.
        finishedChanged_.notify_all();
    }
    if (wasExecuting)
        notify(Change::Executing);
    notify(Change::Finished);
    if (completion)
        RunLoop::main().post(std::move(completion));
}

} // namespace platform
