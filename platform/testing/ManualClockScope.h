#pragma once

// ManualClockScope: for the lifetime of the scope, a fresh ManualClock is Clock::shared(), the
// main run loop and the default notification centre start empty, and background work runs on an
// InlineExecutor or a ManualExecutor. On exit the main loop and the centre are emptied again and
// the previous clock and executor come back.
//
//   ManualClockScope scope;
//   RunLoop::main().performAfterDelay(target, 1.0, [&] { fired = true; });
//   RunLoop::main().runFor(1.0);

#include "platform/foundation/time/Clock.h"

#include <memory>

namespace platform {

class Executor;
class ManualExecutor;

class ManualClockScope {
public:
    enum class ExecutorKind { Inline, Manual };

    explicit ManualClockScope(ExecutorKind executor = ExecutorKind::Inline, double startNow = 0,
                              double startMonotonic = 1000);
    ~ManualClockScope();
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;

    ManualClock& clock() { return *clock_; }
    const std::shared_ptr<ManualClock>& clockPtr() const { return clock_; }
    // The installed ManualExecutor; null with ExecutorKind::Inline.
    const std::shared_ptr<ManualExecutor>& manualExecutor() const { return manualExecutor_; }

private:
    std::shared_ptr<Clock> previousClock_;
    std::shared_ptr<Executor> previousExecutor_;
    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<ManualExecutor> manualExecutor_;
};

} // namespace platform
