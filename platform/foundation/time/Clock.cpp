#include "platform/foundation/time/Clock.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

std::mutex& sharedClockMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Clock>& sharedClockSlot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Seconds to nanoseconds for instants (may be negative, as wall times before 2001 are).
std::int64_t toNanoseconds(double seconds) {
    return std::llround(seconds * 1e9);
}

// Time before the monotonic origin is clamped to it: host time is unsigned.
std::uint64_t toHostTime(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::uint64_t>(toNanoseconds(seconds));
}

} // namespace

// ---- shared clock ----

Clock& Clock::shared() {
    return *sharedPtr();
}

std::shared_ptr<Clock> Clock::sharedPtr() {
    std::lock_guard lock(sharedClockMutex());
    return sharedClockSlot();
}

void Clock::setShared(std::shared_ptr<Clock> clock) {
    assert(clock && "the shared clock cannot be null");
    std::shared_ptr<Clock> previous;
    {
        std::lock_guard lock(sharedClockMutex());
        previous = std::exchange(sharedClockSlot(), std::move(clock));
    }
}

void Clock::resetShared() {
    setShared(std::make_shared<SystemClock>());
}

// ---- SystemClock: the only place that reads the machine's clocks ----

double SystemClock::now() const {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - Date::kSecondsFrom1970To2001;
}

double SystemClock::monotonic() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t SystemClock::hostTime() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint64_t>(ns.count());
}

// ---- ManualClock ----
//
// Time is kept in whole nanoseconds, so advance(0.999) then advance(0.001) lands exactly on a
// whole second and boundary tests do not depend on floating-point rounding.

struct ManualClock::Impl {
    struct Alarm {
        std::function<void()> fn;
    };
    using Key = std::pair<std::uint64_t, AlarmId>; // (due host time, sequence)

    std::atomic<std::uint64_t> hostTime{0};
    std::atomic<std::int64_t> wallOffset{0}; // now in nanoseconds = host time + offset

    mutable std::mutex mutex; // guards the fields below
    std::map<Key, Alarm> alarms;
    std::unordered_map<AlarmId, std::uint64_t> dueById;
    AlarmId lastId = 0;
};

ManualClock::ManualClock(double startNow, double startMonotonic) : impl_(std::make_shared<Impl>()) {
    impl_->hostTime = toHostTime(startMonotonic);
    setNow(startNow);
}

double ManualClock::now() const {
    return static_cast<double>(static_cast<std::int64_t>(impl_->hostTime.load()) + impl_->wallOffset.load()) /
           1e9;
}

double ManualClock::monotonic() const {
    return hostTimeToSeconds(impl_->hostTime.load());
}

std::uint64_t ManualClock::hostTime() const {
    return impl_->hostTime.load();
}

void ManualClock::setNow(double secondsSince2001) {
    impl_->wallOffset = toNanoseconds(secondsSince2001) - static_cast<std::int64_t>(impl_->hostTime.load());
}

void ManualClock::advance(double dt) {
    assert(dt >= 0 && "a manual clock only moves forward");
    advanceToHostTime(impl_->hostTime.load() + secondsToHostTime(dt));
}

void ManualClock::advanceTo(double monotonicTime) {
    advanceToHostTime(toHostTime(monotonicTime));
}

void ManualClock::advanceToHostTime(std::uint64_t hostTime) {
    while (fireNextAlarm(hostTime)) {
    }
    // Only the advancing thread writes the time, so this cannot move it backwards.
    if (impl_->hostTime.load() < hostTime)
        impl_->hostTime = hostTime;
}

bool ManualClock::fireNextAlarm(std::uint64_t limitHostTime) {
    std::function<void()> fn;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->alarms.empty())
            return false;
        auto first = impl_->alarms.begin();
        std::uint64_t due = first->first.first;
        if (due > limitHostTime)
            return false;
        fn = std::move(first->second.fn);
        impl_->dueById.erase(first->first.second);
        impl_->alarms.erase(first);
        if (impl_->hostTime.load() < due)
            impl_->hostTime = due;
    }
    // Outside the lock: the alarm may add or cancel alarms.
    fn();
    return true;
}

ManualClock::AlarmId ManualClock::addAlarm(double at, std::function<void()> fn) {
    std::uint64_t due = toHostTime(at);
    std::lock_guard lock(impl_->mutex);
    AlarmId id = ++impl_->lastId;
    impl_->alarms.emplace(Impl::Key{due, id}, Impl::Alarm{std::move(fn)});
    impl_->dueById.emplace(id, due);
    return id;
}

void ManualClock::cancelAlarm(AlarmId id) {
    std::function<void()> dropped; // destroyed outside the lock: it may own objects that cancel alarms
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->dueById.find(id);
    if (found == impl_->dueById.end())
        return;
    auto alarm = impl_->alarms.find(Impl::Key{found->second, id});
    dropped = std::move(alarm->second.fn);
    impl_->alarms.erase(alarm);
    impl_->dueById.erase(found);
}

std::optional<double> ManualClock::nextAlarm() const {
    std::lock_guard lock(impl_->mutex);
    if (impl_->alarms.empty())
        return std::nullopt;
    return hostTimeToSeconds(impl_->alarms.begin()->first.first);
}

} // namespace platform
