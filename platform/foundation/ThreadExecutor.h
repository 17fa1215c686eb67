#pragma once

// ThreadExecutor: runs each task on a thread of its own (tasks may block, so a fixed pool could
// starve them). Each task counts as BackgroundActivity while it runs. Destroying the executor
// waits for its running tasks; an exception escaping a task ends the process, as it would on
// any thread.

#include "platform/foundation/Executor.h"

#include <list>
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
        bool done = false; // guarded by mutex_
    };

    std::mutex mutex_; // guards workers_
    std::list<Worker> workers_;
};

} // namespace platform
