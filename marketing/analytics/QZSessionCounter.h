#pragma once

// QZSessionCounter: the session (launch) count, kept in the user defaults under "qzer_sct", and
// the current session's start time. Counting a session also starts the telemetry queue for it
// (QZEventReporting::startSession). In this app the grid's start-up sequence counts once per
// launch. Main thread only.

#include "platform/core/Value.h"

#include <cstdint>
#include <string>

class QZSessionCounter {
public:
    // The stored count; 0 before the first session was counted.
    static std::int64_t getCount();
    // The same as a number value.
    static platform::Value getCountAsObject();
    // At most once per run: remembers now as the session's start, stores count + 1 (written
    // through), then starts the telemetry queue's session.
    static void increaseCount();
    // A new session on a return to the foreground: counts again, even in the same run.
    static void increaseCountDidEnterForeground();
    // Milliseconds since the session's start, "%.0f".
    static std::string getSessionDurationStringInMs();
};
