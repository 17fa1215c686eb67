#pragma once

// HeadlessFrontEnd: runs the app without a display on a ManualClock that the main run loop
// drives as fast as it can: `seconds` of app time take as long as the work in them.

namespace platform {
class ManualClock;
}

class VessioAppDelegate;

#include <memory>

class HeadlessFrontEnd {
public:
    // A ManualClock whose wall time starts at the machine's, installed as the shared clock
    // (before anything schedules timers).
    static std::shared_ptr<platform::ManualClock> installClock();

    // Runs the main loop without moving the clock until the delegate's launch sequence has run,
    // waiting in real time for the start-up tasks; returns early when nothing is left to wait
    // for (a failed preparation never launches) or the main loop is stopped (an interrupt).
    static void waitForLaunch(const VessioAppDelegate& delegate);

    void run(double seconds);
};
