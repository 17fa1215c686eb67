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
    for (auto& worker : workers) {
        // The last owner may let go from one of our own tasks; that thread cannot join itself.
        if (worker.thread.get_id() == std::this_thread::get_id())
            worker.thread.detach();
        else
            worker.thread.join();
    }
}

void ThreadExecutor::execute(Task task) {
    // Counted from now, so a driver that looks right after this call sees the work.
    auto activity = BackgroundActivity::begin();
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(mutex_);
        // Threads whose task has ended are joined, so the list does not grow with every task.
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done->load()) {
                finished.push_back(std::move(it->thread));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([done, task = std::move(task), activity = std::move(activity)]() mutable {
            task();
            task = nullptr; // what the task captured is released before the work counts as finished
            activity.reset();
            done->store(true);
        });
        workers_.push_back(Worker{std::move(thread), std::move(done)});
    }
    for (auto& thread : finished)
        thread.join();
}

} // namespace platform
