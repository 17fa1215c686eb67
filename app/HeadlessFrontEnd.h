#pragma once

// HeadlessFrontEnd: runs the app without a display on a ManualClock that the main run loop
// drives as fast as it can: `seconds` of app time take as long as the work in them.

namespace platform {
class ManualClock;
}

#include <memory>

class HeadlessFrontEnd {
public:
    // A ManualClock whose wall time starts at the machine's, installed as the shared clock
    // (before anything schedules timers).
    static std::shared_ptr<platform::ManualClock> installClock();

    void run(double seconds);
};
