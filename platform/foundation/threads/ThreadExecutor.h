#pragma once

// ThreadExecutor: runs each task at once on a worker thread, reusing the threads of finished
// tasks. A task never waits behind another (tasks may block, so a fixed number of threads could
// starve them): with no idle worker a new one starts. A thread started per task cost more than
// the jigsaw's small tasks themselves (each new thread also warms a fresh allocator arena), so up
// to idleWorkerLimit() finished workers wait for the next task; others end.
//
// Tasks share threads: one that runs its thread's own loop (RunLoop::current()) leaves nothing
// queued there for a later task. Each task counts as BackgroundActivity from execute() until it
// has run and released what it captured. Thread-safe. Destroying the executor waits for its running tasks (a
// task may drop the executor's last owner: that worker is let go instead of joined); an exception escaping a
// task ends the process, as it would on any thread.

#include "platform/foundation/threads/Executor.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class ThreadExecutor final : public Executor {
public:
    // Twice the processor count, at least 24: a burst such as a jigsaw picture's (its task and one
    // per piece, 17 at once) finds all its threads waiting the next time.
    static int idleWorkerLimit();

    ThreadExecutor();
    ~ThreadExecutor() override;

    void execute(Task task) override;

    // Workers started so far and now alive (for tests and benchmarks).
    int workersStarted() const;
    int workersAlive() const;

private:
    struct Shared;
    struct Worker;

    static void work(const std::shared_ptr<Shared>& shared, int idleLimit,
                     const std::shared_ptr<std::atomic<bool>>& done);

    // Shared with the workers, which never touch the executor itself: a task may hold its last owner.
    std::shared_ptr<Shared> shared_;
    mutable std::mutex mutex_; // guards workers_ and started_
    std::list<Worker> workers_;
    int started_ = 0;
};

} // namespace platform
