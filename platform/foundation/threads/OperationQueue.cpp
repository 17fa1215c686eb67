/*
 * Schedules operations from a list of entries in the order they were added. Every event that could
 * let one run, such as an addition, a new limit, a Ready or Cancelled change, or a finish, ends in
 * startReady(), which picks entries under the lock and hands them to the executor outside it. The
 * observer placed on each operation brings its changes back here, and operationFinished() removes
 * the entry, frees its slot and calls startReady() again.
 */
#include "platform/foundation/threads/OperationQueue.h"

#include "platform/core/Error.h"
#include "platform/foundation/threads/Executor.h"

#include <algorithm>
#include <utility>

namespace platform {

// Defined only in this file, so other code cannot make one and has to go through create(),
// although the constructor is public for make_shared.
struct OperationQueue::Private {};

std::shared_ptr<OperationQueue> OperationQueue::create(std::string name, std::shared_ptr<Executor> executor) {
    return std::make_shared<OperationQueue>(Private{}, std::move(name), std::move(executor));
}

OperationQueue::OperationQueue(const Private&, std::string name, std::shared_ptr<Executor> executor)
    : name_(std::move(name)), executor_(std::move(executor)) {}

void OperationQueue::addOperations(const std::vector<std::shared_ptr<Operation>>& operations) {
    // If one is rejected, the exception leaves the loop and those before it stay queued.
    for (auto& operation : operations)
        addOperation(operation);
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    if (!operation)
        throw NamedException(NamedException::kInvalidArgument, "cannot add a null operation to a queue");
    if (!operation->markEnqueued())
        throw NamedException(NamedException::kInvalidArgument,
                             "operation \"" + operation->name() +
                                 "\" is finished, running or already queued");
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{operation});
    }
    // Held weakly, since the queue retains the operation and a strong capture would make a cycle.
    operation->addObserver([weak = weakAs<OperationQueue>()](Operation& op, Operation::Change change) {
        auto self = weak.lock();
        if (!self)
            return;
        if (change == Operation::Change::Finished)
            self->operationFinished(op);
        else if (change == Operation::Change::Ready || change == Operation::Change::Cancelled)
            self->startReady();
    });
    observers_.notify(*this);
    startReady();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Operation>> result;
    for (auto& entry : entries_)
        result.push_back(entry.operation);
    return result;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void OperationQueue::cancelAllOperations() {
    // Walks a copy with the lock released, because cancel() calls back into startReady(), which
    // locks, and an inline executor may remove entries meanwhile.
    for (auto& operation : operations())
        operation->cancel();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(mutex_);
    return maxConcurrent_;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(mutex_);
        // Any negative count means no limit, so -5 is stored as -1. A count of 0 starts nothing
        // new, and lowering the limit leaves running operations alone.
        maxConcurrent_ = count < 0 ? kDefaultMaxConcurrentOperationCount : count;
    }
    startReady();
}

OperationQueue::ObserverId OperationQueue::addObserver(Observer observer) {
    return observers_.add(std::move(observer));
}

void OperationQueue::removeObserver(ObserverId id) {
    observers_.remove(id);
}

void OperationQueue::startReady() {
    std::vector<std::shared_ptr<Operation>> toStart;
    {
        std::lock_guard lock(mutex_);
        for (auto& entry : entries_) {
            // With a limit of 2 and one running, the entries A (started), B (not ready), C and D
            // (both ready) give: A and B skipped, C started, then a stop at D.
            if (maxConcurrent_ >= 0 && running_ >= maxConcurrent_)
                break;
            if (entry.started || !entry.operation->isReady())
                continue;
            // Marked and counted under the same lock as the check, so concurrent calls cannot
            // start an entry twice or exceed the limit. The slot is taken now, even if the
            // executor runs the task much later.
            entry.started = true;
            ++running_;
            toStart.push_back(entry.operation);
        }
    }
    if (toStart.empty())
        return;
    // Outside the lock: an inline executor finishes the operation before execute returns.
    auto executor = executor_ ? executor_ : Executor::sharedPtr();
    for (auto& operation : toStart)
        executor->execute([operation] { operation->start(); });
}

void OperationQueue::operationFinished(const Operation& operation) {
    auto self = sharedAs<OperationQueue>(); // an observer may release the last owner
    std::shared_ptr<Operation> removed;     // released after the lock
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](auto& e) { return e.operation.get() == &operation; });
        if (found == entries_.end())
            return;
        // An operation whose start() was called directly may finish without this queue having
        // started it; it holds no slot to give back.
        if (found->started)
            --running_;
        removed = std::move(found->operation);
        entries_.erase(found);
    }
    observers_.notify(*this);
    // Fills the freed slot; operations that were ready but held back by the limit send no further
    // change of their own.
    startReady();
}

} // namespace platform
