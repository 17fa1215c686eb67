#pragma once

// StopSignals: SIGINT (Ctrl-C) and SIGTERM end a run in order, at any moment of it, the start-up
// preparation included, headless and in the window alike; the process then ends by that signal.
//
// While a StopSignals lives, either signal is noted (received()) and the main run loop is asked
// to stop. The program then ends its run as it ends any other (the preparation stopped and waited
// for, the application terminated, its files closed) and calls endBySignal(): the process ends
// as the signal ends it (a shell reports 130 or 143), skipping the teardown of statics that
// threads still running could reach. A second signal, or a run still going kGraceSeconds after
// the first, ends the process at once by the signal. A signal ignored when the program started (a
// background job of a shell without job control, nohup) stays ignored, and SDL's own handler,
// which would turn the signal into a quit event, is never installed over this one.
//
// The handler only notes the signal and writes a byte to a pipe; a thread of this object's reads
// it and posts the stop to the main loop. One per process, made and destroyed on the main thread
// before and after the run; the destructor gives the signals back their default action.

#include <memory>

class StopSignals {
public:
    static constexpr double kGraceSeconds = 5;

    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the run to stop; 0 while none did. Any thread.
    static int received();
    // Flushes the standard streams and ends the process by `signal`'s default action.
    [[noreturn]] static void endBySignal(int signal);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
