#pragma once

// Clock: the one source of time. Everything that reads time reads the shared clock, so tests and
// headless runs can substitute a ManualClock that the driver advances.
//
//  - now():       wall time, seconds since 2001-01-01 UTC (Date::unixSeconds() adds 978,307,200).
//  - monotonic(): seconds on a steady time base, for scheduling; never jumps when now() is set.
//  - hostTime():  audio host time in nanoseconds, on the monotonic time base.

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual double monotonic() const = 0;
    virtual std::uint64_t hostTime() const = 0;
    virtual bool isManual() const { return false; }

    Date date() const { return Date{now()}; }
    static double hostTimeToSeconds(std::uint64_t host) { return static_cast<double>(host) / 1e9; }
    static std::uint64_t secondsToHostTime(double s) { return s <= 0 ? 0 : static_cast<std::uint64_t>(s * 1e9 + 0.5); }

    // The process-wide clock (a SystemClock until one is installed). Thread-safe. The reference
    // stays valid until another clock is installed; code that may run across that holds sharedPtr().
    static Clock& shared();
    static std::shared_ptr<Clock> sharedPtr();
    static void setShared(std::shared_ptr<Clock> clock);
    // Test-only: back to a fresh SystemClock.
    static void resetShared();
};

// The real clocks of the machine.
class SystemClock final : public Clock {
public:
    double now() const override;
    double monotonic() const override;
    std::uint64_t hostTime() const override;
};

// A clock that moves only when its driver advances it. Alarms registered on it fire in
// (due time, registration sequence) order while it advances, each with the clock standing at
// its due time. The run loop's timers and the virtual audio device are driven this way.
// Reading the time is thread-safe and lock-free; one thread at a time advances it (on the shared
// clock, the main run loop's driver).
class ManualClock final : public Clock {
public:
    using AlarmId = std::uint64_t;

    explicit ManualClock(double startNow = 0, double startMonotonic = 1000);

    double now() const override;
    double monotonic() const override;
    std::uint64_t hostTime() const override;
    bool isManual() const override { return true; }

    // Sets the wall time only (as a user changing the date would); monotonic time is unaffected.
    void setNow(double secondsSince2001);

    // Moves both time bases forward by dt (>= 0), firing every alarm due on the way.
    void advance(double dt);
    // Advances to the given monotonic time (no-op when it is not later).
    void advanceTo(double monotonicTime);

    // Registers fn to run when monotonic time reaches `at` (at once on the next advance when
    // already due). Thread-safe; fn runs on the thread that advances.
    AlarmId addAlarm(double at, std::function<void()> fn);
    void cancelAlarm(AlarmId id);
    // The earliest pending alarm time, if any.
    std::optional<double> nextAlarm() const;

    // Step-by-step driving, used by the run loop so that its own events and other alarms (an
    // audio device) interleave in one (due time, sequence) order. Times are host times
    // (nanoseconds on the monotonic base), so repeated small advances add up exactly.
    //
    // Fires the single earliest alarm due at or before limitHostTime, moving time forward to its
    // due time first (never backwards); false, with time unchanged, when none is due by then.
    bool fireNextAlarm(std::uint64_t limitHostTime);
    // Moves time forward to hostTime, firing every alarm due on the way.
    void advanceToHostTime(std::uint64_t hostTime);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace platform
