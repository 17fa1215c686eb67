/*
 * Runs the main loop while a second thread bounds the wait in real time. When the bound passes,
 * that thread sets a flag and posts an empty task; the loop's condition checks predicate and flag
 * alike. Leaving the function cancels and joins the thread.
 */
#include "platform/testing/MainLoopPump.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::testing {

namespace {

// Posts a wake-up to the main loop when the bound passes, unless cancelled first.
class Watchdog {
public:
    explicit Watchdog(double seconds)
        : thread_([this, seconds] {
              std::unique_lock lock(mutex_);
              if (cv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return cancelled_; }))
                  return;
              expired_->store(true);
              // The flag is set before this post, so a check made after it sees the expiry.
              RunLoop::main().post([] {});
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    bool expired() const { return expired_->load(); }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool cancelled_ = false;
    std::shared_ptr<std::atomic<bool>> expired_ = std::make_shared<std::atomic<bool>>(false);
    // Declared last, so the members the thread uses exist before it starts.
    std::thread thread_;
};

} // namespace

bool runMainLoopUntil(const std::function<bool()>& predicate, double realSecondsBound) {
    if (predicate())
        return true;
    Watchdog watchdog(realSecondsBound);
    auto done = [&] { return predicate() || watchdog.expired(); };
    if (Clock::shared().isManual())
        RunLoop::main().runUntil(done, 0);
    else
        RunLoop::main().runUntil(done, realSecondsBound);
    // Asked again, since an expired watchdog also ends the loop and that alone is no success.
    return predicate();
}

} // namespace platform::testing
