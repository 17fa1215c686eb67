#include "platform/foundation/threads/ThreadExecutor.h"

#include "platform/foundation/threads/BackgroundActivity.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <utility>
#include <vector>

namespace platform {

struct ThreadExecutor::Shared {
    struct Queued {
        Task task;
        BackgroundActivity::Token activity;
    };

    std::mutex mutex; // guards everything below
    std::condition_variable wake;
    std::deque<Queued> tasks;
    int idle = 0; // workers waiting for a task (or about to)
    bool stopping = false;
};

struct ThreadExecutor::Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

int ThreadExecutor::idleWorkerLimit() {
    return std::max(24, 2 * static_cast<int>(std::thread::hardware_concurrency()));
}

ThreadExecutor::ThreadExecutor() : shared_(std::make_shared<Shared>()) {}

ThreadExecutor::~ThreadExecutor() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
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
    bool needsWorker = false;
    {
        std::lock_guard lock(shared_->mutex);
        // Every waiting worker may be spoken for by the tasks queued before this one.
        needsWorker = shared_->idle <= static_cast<int>(shared_->tasks.size());
        shared_->tasks.push_back({std::move(task), std::move(activity)});
    }
    shared_->wake.notify_one();
    if (!needsWorker)
        return;
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(mutex_);
        // Workers that ended are joined, so the list does not grow with every task.
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done->load()) {
                finished.push_back(std::move(it->thread));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread(work, shared_, idleWorkerLimit(), done);
        workers_.push_back(Worker{std::move(thread), std::move(done)});
        ++started_;
    }
    for (auto& thread : finished)
        thread.join();
}

int ThreadExecutor::workersStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

int ThreadExecutor::workersAlive() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const Worker& worker) { return !worker.done->load(); }));
}

void ThreadExecutor::work(const std::shared_ptr<Shared>& shared, int idleLimit,
                          const std::shared_ptr<std::atomic<bool>>& done) {
    // The last task's activity ends only once this worker counts as idle: a driver that sees no
    // work left and executes the next task finds this worker waiting for it.
    BackgroundActivity::Token finished;
    for (;;) {
        Shared::Queued next;
        {
            std::unique_lock lock(shared->mutex);
            if (shared->tasks.empty()) {
                if (shared->stopping || shared->idle >= idleLimit)
                    break;
                ++shared->idle;
                lock.unlock();
                finished.reset();
                lock.lock();
                shared->wake.wait(lock, [&] { return !shared->tasks.empty() || shared->stopping; });
                --shared->idle;
                if (shared->tasks.empty())
                    break; // stopping
            }
            next = std::move(shared->tasks.front());
            shared->tasks.pop_front();
        }
        next.task();
        next.task = nullptr; // what the task captured is released before the work counts as finished
        finished = std::move(next.activity);
    }
    // Ended before its last activity is: a driver that sees no work left sees this worker gone.
    done->store(true);
    finished.reset();
}

} // namespace platform
