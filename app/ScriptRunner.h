#pragma once

// ScriptRunner: plays an AppScript against a window on the main run loop: each command runs when
// the clock has moved its time past start(). Taps and drags go through TouchInjector; a
// screenshot saves the window as PNG at the device's scale; tap-title taps the centre of the
// visible button with that title; wait-idle runs what background work posts until it is all done,
// the clock standing still. A command that cannot be done (no such button, an unwritable
// file) ends the script: it is logged, counted in failures() and described by failure() ("line N:
// reason"); the commands after it are dropped and the main run loop is stopped, so the run ends.

#include "app/AppScript.h"

#include "platform/core/Object.h"
#include "platform/ui/TouchInjector.h"

#include <memory>
#include <string>

namespace platform {
class Window;
}

class ScriptRunner {
public:
    ScriptRunner(std::shared_ptr<platform::Window> window, AppScript script);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void start();
    int failures() const { return failures_; }
    // "line N: reason" of the command that failed; empty while none has.
    const std::string& failure() const { return failure_; }
    int completed() const { return completed_; }

private:
    void run(const ScriptCommand& command);
    void fail(const ScriptCommand& command, const std::string& reason);

    std::weak_ptr<platform::Window> window_;
    AppScript script_;
    platform::TouchInjector fingers_;
    std::shared_ptr<platform::Object> anchor_;
    int failures_ = 0;
    std::string failure_;
    int completed_ = 0;
};
