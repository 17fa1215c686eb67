// TEMPORARY: the system clock and the shared-clock slot only, so this library links on its own.
// Replaced by Clock.cpp (with ManualClock) when the time branch is merged; drop this file then.

#include "platform/foundation/Clock.h"

#include <chrono>
#include <mutex>

namespace platform {

namespace {
std::mutex clockMutex;
std::shared_ptr<Clock>& clockSlot() {
    static auto* slot = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
    return *slot;
}
} // namespace

double SystemClock::now() const {
    const auto t = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(t).count() - Date::kSecondsFrom1970To2001;
}

double SystemClock::monotonic() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t SystemClock::hostTime() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

Clock& Clock::shared() { return *sharedPtr(); }

std::shared_ptr<Clock> Clock::sharedPtr() {
    std::lock_guard lock(clockMutex);
    return clockSlot();
}

void Clock::setShared(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(clockMutex);
    clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

void Clock::resetShared() { setShared(nullptr); }

} // namespace platform
