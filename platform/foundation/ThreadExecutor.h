#pragma once

// ThreadExecutor: runs each task on a thread of its own (tasks may block, so a fixed pool could
// starve them). Each task counts as BackgroundActivity while it runs. Destroying the executor
// waits for its running tasks; an exception escaping a task ends the process, as it would on
// any thread.

#include "platform/foundation/Executor.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class ThreadExecutor final : public Executor {
public:
    ThreadExecutor() = default;
    ~ThreadExecutor() override;

    void execute(Task task) override;

private:
    struct Worker {
        std::thread thread;
        // Shared with the thread, which never touches the executor itself: its task may hold
        // the executor's last owner.
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::mutex mutex_; // guards workers_
    std::list<Worker> workers_;
};

} // namespace platform
