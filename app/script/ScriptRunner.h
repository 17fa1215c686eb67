#pragma once

// ScriptRunner: plays a script against a window on the main run loop: each command runs when
// the clock has moved its time past start(). Only the next command waits on the loop: the one
// after it is taken from the script (an AppScript, in time order, or a source that reads it from
// its file in time order) as that one runs, so a long script costs one command, not one timer a
// line. Taps and drags go through TouchInjector; a
// screenshot saves the window as PNG at the device's scale; tap-title taps the centre of the
// visible button with that title; wait-idle runs what background work posts until it is all done,
// the clock standing still; resign and activate make the application resign active and become
// active again. A command that cannot be done (no such button, an unwritable
// file) ends the script: it is logged, counted in failures() and described by failure() ("line N:
// reason"); the commands after it are dropped and the main run loop is stopped, so the run ends.

#include "app/script/AppScript.h"

#include "platform/core/Object.h"
#include "platform/ui/input/TouchInjector.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Window;
}

class ScriptRunner {
public:
    // The next command into the argument; false at the end, with the reason when it is a fault.
    using Source = std::function<bool(ScriptCommand& command, std::string& fault)>;

    // The commands run in time order (those of one time in the script's order).
    ScriptRunner(std::shared_ptr<platform::Window> window, AppScript script);
    // The source hands its commands in time order.
    ScriptRunner(std::shared_ptr<platform::Window> window, Source source);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void start();
    int failures() const { return failures_; }
    // "line N: reason" of the command that failed (or the source's fault); empty while none has.
    const std::string& failure() const { return failure_; }
    int completed() const { return completed_; }

private:
    void scheduleNext();
    void run(const ScriptCommand& command);
    void fail(const ScriptCommand& command, const std::string& reason);
    void stopWith(const std::string& failure);

    std::weak_ptr<platform::Window> window_;
    Source source_;
    // A script held in memory: every command is scheduled at the start, as the run loop then
    // orders it among the app's own events by its time alone.
    std::vector<ScriptCommand> preloaded_;
    // The clock's monotonic time at start().
    double start_ = 0;
    platform::TouchInjector fingers_;
    std::shared_ptr<platform::Object> anchor_;
    int failures_ = 0;
    std::string failure_;
    int completed_ = 0;
};
