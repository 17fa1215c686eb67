/*
 * Fires and ends a timer, with an atomic flag deciding whether it may still run. The callback is
 * held by shared pointer under its own mutex. fire() runs it through a local pointer with no lock
 * held, so it may invalidate its own timer.
 */
#include "platform/foundation/threads/Timer.h"

#include "platform/foundation/threads/RunLoop.h"

#include <utility>

namespace platform {

Timer::Timer(const Private&, std::weak_ptr<RunLoop> loop, double interval, Repeats repeats, Callback callback)
    : loop_(std::move(loop)), interval_(interval), repeats_(repeats == Repeats::Yes),
      callback_(std::make_shared<const Callback>(std::move(callback))) {}

void Timer::invalidate() {
    // Only the first caller gets past the exchange, so unscheduling happens once.
    if (!valid_.exchange(false))
        return;
    if (auto loop = loop_.lock())
        loop->unschedule(*this);
    dropCallback();
}

void Timer::fire() {
    if (!valid_.load())
        return;
    auto self = sharedAs<Timer>(); // the callback may release the last owner
    // A one-shot's callback is moved out first, because invalidate() below would drop it before
    // the call.
    auto cb = repeats_ ? callback() : takeCallback();
    if (!repeats_)
        invalidate();
    if (cb && *cb)
        (*cb)(*this);
}

std::shared_ptr<const Timer::Callback> Timer::callback() const {
    std::lock_guard lock(callbackMutex_);
    return callback_;
}

std::shared_ptr<const Timer::Callback> Timer::takeCallback() {
    std::lock_guard lock(callbackMutex_);
    return std::move(callback_);
}

void Timer::dropCallback() {
    std::shared_ptr<const Callback> dropped; // destroyed after the lock: its captures may call back in
    std::lock_guard lock(callbackMutex_);
    dropped = std::move(callback_);
}

} // namespace platform
