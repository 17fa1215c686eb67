#pragma once

// The log's per-process state (see shell/foundation/QZLogSystem.h). The object is never destroyed, so its
// lock outlives every thread that may still append during shutdown.

#include "platform/foundation/time/DateFormatter.h"

#include <mutex>
#include <optional>

namespace shell::detail {

struct LogState {
    std::mutex mutex; // guards every field below
    bool opened = false;
    bool closed = false;
    std::optional<platform::DateFormatter> formatter;
};

LogState& logState();
// Test-only: as a new process (not opened, not closed).
void resetLogStateForTesting();

} // namespace shell::detail
