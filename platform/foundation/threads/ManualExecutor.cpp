/*
 * Tasks wait in a mutex-guarded deque that execute() fills at the back and runNext() empties from
 * the front, and runAll() repeats runNext() until it answers false.
 */
#include "platform/foundation/threads/ManualExecutor.h"

#include <utility>

namespace platform {

void ManualExecutor::execute(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t ManualExecutor::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

bool ManualExecutor::runNext() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty())
            return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    // Called with the mutex released, so the task may itself call execute() or clear() without
    // deadlocking.
    task();
    return true;
}

std::size_t ManualExecutor::runAll() {
    std::size_t ran = 0;
    while (runNext())
        ++ran;
    return ran;
}

void ManualExecutor::clear() {
    std::deque<Task> dropped; // destroyed after the lock: captures may queue again
    std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
}

} // namespace platform
