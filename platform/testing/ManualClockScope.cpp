/*
 * Swaps the process-wide clock and executor for test ones and puts them back at the end, emptying
 * the main loop and notification centre both times.
 */
#include "platform/testing/ManualClockScope.h"

#include "platform/foundation/threads/InlineExecutor.h"
#include "platform/foundation/threads/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"

namespace platform {

// The previous clock and executor are read in the initializer list, before the body replaces them.
ManualClockScope::ManualClockScope(ExecutorKind executor, double startNow, double startMonotonic)
    : previousClock_(Clock::sharedPtr()), previousExecutor_(Executor::sharedPtr()),
      clock_(std::make_shared<ManualClock>(startNow, startMonotonic)) {
    Clock::setShared(clock_);
    RunLoop::resetMain();
    NotificationCenter::resetDefault();
    if (executor == ExecutorKind::Manual) {
        manualExecutor_ = std::make_shared<ManualExecutor>();
        Executor::setShared(manualExecutor_);
    } else {
        Executor::setShared(std::make_shared<InlineExecutor>());
    }
}

ManualClockScope::~ManualClockScope() {
    // The loop first: dropping its posts releases threads blocked in postAndWait.
    RunLoop::resetMain();
    NotificationCenter::resetDefault();
    // A test may still hold a pointer to this executor, so it is cleared here rather than left to
    // go with the scope.
    if (manualExecutor_)
        manualExecutor_->clear();
    Executor::setShared(previousExecutor_);
    Clock::setShared(previousClock_);
}

} // namespace platform
