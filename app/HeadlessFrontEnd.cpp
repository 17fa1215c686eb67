/*
 * Puts a manual clock in place of the shared one, then runs the main loop for the given time.
 */
#include "app/HeadlessFrontEnd.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

using namespace platform;

std::shared_ptr<ManualClock> HeadlessFrontEnd::installClock() {
    auto clock = std::make_shared<ManualClock>(SystemClock().now());
    Clock::setShared(clock);
    return clock;
}

void HeadlessFrontEnd::run(double seconds) {
    RunLoop::main().runFor(seconds);
}
