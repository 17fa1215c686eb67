#pragma once

// Timer: a one-shot or repeating callback on a run loop, made by RunLoop::scheduleTimer.
//
// The loop retains a valid timer; the timer retains its callback (and what the callback
// captures) until it is invalidated. Keep the handle in the object the timer serves and
// invalidate it in that object's teardown. A repeating timer that is late fires once and skips
// the ticks it missed: its next fire is the next multiple of the interval after now, in the
// phase of the original schedule.
//
//   timer_ = RunLoop::main().scheduleTimer(0.1, Timer::Repeats::Yes, [weak](Timer& t) {
//       if (auto self = weak.lock()) self->tick(); else t.invalidate();
//   });

#include "platform/core/Object.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class ManualClock;
class RunLoop;

class Timer final : public Object {
public:
    using Callback = std::function<void(Timer&)>;
    enum class Repeats : bool { No = false, Yes = true };

    // Stops the timer and releases its callback. Thread-safe. Called on the loop's thread (the
    // callback stopping its own timer included), the callback never runs again; from another
    // thread, a callback already running finishes.
    void invalidate();
    bool isValid() const { return valid_.load(); }

    // The monotonic time (Clock::monotonic) of the next fire.
    double fireDate() const { return fireDate_.load(); }
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

    // Runs the callback now on the calling thread. A one-shot timer is then invalid; a repeating
    // one keeps its schedule. Does nothing on an invalid timer.
    void fire();

    // Use RunLoop::scheduleTimer; public only for std::make_shared.
    struct Private;
    Timer(const Private&, std::weak_ptr<RunLoop> loop, double interval, Repeats repeats, Callback callback);

private:
    friend class RunLoop;

    std::shared_ptr<const Callback> takeCallback();
    std::shared_ptr<const Callback> callback() const;
    void dropCallback();

    const std::weak_ptr<RunLoop> loop_;
    const double interval_;
    const bool repeats_;
    std::atomic<bool> valid_{true};
    std::atomic<double> fireDate_{0};

    mutable std::mutex callbackMutex_; // guards callback_
    std::shared_ptr<const Callback> callback_;

    // Set once before the timer is scheduled, then read only by its loop.
    bool usesManualClock_ = false; // driven by manualClock_'s alarms, else by the loop's own queue
    std::weak_ptr<ManualClock> manualClock_;
    std::weak_ptr<Object> performTarget_; // delayed performs only
    std::string performKey_;
    bool isPerform_ = false;

    // Guarded by the loop's mutex.
    double origin_ = 0;          // monotonic time of tick 0
    std::uint64_t tick_ = 0;     // the tick the timer is scheduled for
    std::uint64_t sequence_ = 0; // key in the loop's queue
    std::uint64_t alarm_ = 0;    // pending clock alarm, 0 when none
};

} // namespace platform
