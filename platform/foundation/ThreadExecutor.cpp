#include "platform/foundation/ThreadExecutor.h"

#include "platform/foundation/BackgroundActivity.h"

#include <utility>
#include <vector>

namespace platform {

ThreadExecutor::~ThreadExecutor() {
    std::list<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers)
        worker.thread.join();
}

void ThreadExecutor::execute(Task task) {
    // Counted from now, so a driver that looks right after this call sees the work.
    auto activity = BackgroundActivity::begin();
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(mutex_);
        // Threads whose task has ended are joined, so the list does not grow with every task.
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done) {
                finished.push_back(std::move(it->thread));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        // A list element keeps its address, also when the destructor swaps the list out.
        auto& worker = workers_.emplace_back();
        worker.thread = std::thread([this, &worker, task = std::move(task), activity = std::move(activity)]() mutable {
            task();
            task = nullptr; // what the task captured is released before the work counts as finished
            activity.reset();
            std::lock_guard lock(mutex_);
            worker.done = true;
        });
    }
    for (auto& thread : finished)
        thread.join();
}

} // namespace platform
