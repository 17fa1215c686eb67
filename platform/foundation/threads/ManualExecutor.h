#pragma once

// ManualExecutor: queues tasks until a test runs them, on the test's thread, in the order they
// were queued. Lets a test look at the state "while the work is running" and decide when it ends.
// Queued tasks do not count as background activity. Destroying it drops what is still queued.

#include "platform/foundation/threads/Executor.h"

#include <cstddef>
#include <deque>
#include <mutex>

namespace platform {

class ManualExecutor final : public Executor {
public:
    void execute(Task task) override;

    std::size_t pendingCount() const;
    // Runs the oldest queued task; false when none is queued.
    bool runNext();
    // Runs queued tasks, and those they queue, until none is left; answers how many ran.
    std::size_t runAll();
    // Drops every queued task without running it.
    void clear();

private:
    mutable std::mutex mutex_; // guards tasks_
    std::deque<Task> tasks_;
};

} // namespace platform
