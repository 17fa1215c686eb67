/*
 * Drives the main run loop for a run without a display: the manual clock goes in first, then the
 * launch is waited for, then app time runs.
 */
#include "app/frontends/HeadlessFrontEnd.h"

#include "shell/VessioAppDelegate.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"

using namespace platform;

std::shared_ptr<ManualClock> HeadlessFrontEnd::installClock() {
    auto clock = std::make_shared<ManualClock>(SystemClock().now());
    Clock::setShared(clock);
    return clock;
}

void HeadlessFrontEnd::waitForLaunch(const VessioAppDelegate& delegate) {
    RunLoop::main().runUntil([&delegate] { return delegate.didLaunchTheAppAfterExtract(); }, 0);
}

void HeadlessFrontEnd::run(double seconds) {
    RunLoop::main().runFor(seconds);
}
