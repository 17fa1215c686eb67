/*
 * Ties a clock scope to each test's set-up and tear-down and forwards to the main loop.
 */
#include "platform/testing/ManualClockTest.h"

#include "platform/foundation/threads/RunLoop.h"

namespace platform {

void ManualClockTest::SetUp() {
    // Made here, not in a constructor, so that a derived class's executorKind() is the one called.
    scope_.emplace(executorKind());
}

void ManualClockTest::TearDown() {
    scope_.reset();
}

void ManualClockTest::runFor(double seconds) {
    RunLoop::main().runFor(seconds);
}

bool ManualClockTest::runUntil(const std::function<bool()>& predicate, double timeout) {
    return RunLoop::main().runUntil(predicate, timeout);
}

void ManualClockTest::runUntilIdle() {
    RunLoop::main().runUntilIdle();
}

} // namespace platform
