#pragma once

// QueueThread: the one thread of an audio queue, on which its callbacks and listeners run.
// Private to the audio library.
//
// Tasks run in the order posted. Each counts as background activity from post until it has run
// or been dropped, so a manual-clock driver does not move time under a pending listener call. A
// device that feeds the queue from a real-time callback wakes the thread with wake() (lock-free)
// and installs a service routine that the thread runs after its tasks on every wake-up.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform::detail {

class QueueThread {
public:
    using Task = std::function<void()>;

    explicit QueueThread(std::string name);
    // Shuts down when still running.
    ~QueueThread();
    QueueThread(const QueueThread&) = delete;
    QueueThread& operator=(const QueueThread&) = delete;

    // Queues task; dropped silently once shut down. Thread-safe.
    void post(Task task);
    // Runs task on the thread and returns once it has run or been dropped: inline when called on
    // the thread itself. The caller must hold no lock the task may take.
    void postAndWait(Task task);

    // Makes the thread look at its work again. Lock-free, allocation-free: a device callback may call it.
    void wake();

    // The routine run after the tasks on every wake-up (empty for none). Thread-safe.
    void setService(Task service);

    bool isCurrent() const;

    // Drops pending tasks and ends the thread after the task it is running: waits for that task,
    // unless called on the thread itself (from inside a callback), which then ends on its own.
    void shutdown();

private:
    struct State;
    static void run(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
    std::thread thread_;
    std::atomic<std::thread::id> id_;
};

} // namespace platform::detail
