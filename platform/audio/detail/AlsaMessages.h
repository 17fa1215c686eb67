#pragma once

// AlsaMessages: where the ALSA library's complaints go. On a machine without a sound card the
// library prints "ALSA lib ..." lines to standard error while SDL probes it; routeToLog() hands
// them to platform::Log instead (info level, "ALSA: ..."), so the terminal stays quiet and the log
// says why there is no sound.
//
// The library is reached by its run-time name (as SDL loads it) and its error handler replaced;
// when the library is not installed nothing happens. The handle is kept for the whole process, so
// the handler stays in place whoever loads the library later. Call before SDL's audio starts;
// thread-safe and idempotent.

namespace platform::detail {

class AlsaMessages {
public:
    // True when the handler is in place.
    static bool routeToLog();
};

} // namespace platform::detail
