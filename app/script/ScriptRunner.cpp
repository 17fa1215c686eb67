/*
 * Turns timed script commands into input and application calls on the main run loop. start() fixes
 * the time origin, then either queues a whole preloaded script at once or pulls commands one by
 * one from a source, each perform fetching its successor before it acts. Both paths end in run(),
 * which counts a success or hands the failure to fail() and stopWith(). Every perform is
 * registered under the runner's own anchor object, which is how the pending ones are cancelled
 * together.
 */
#include "app/script/ScriptRunner.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/ViewSearch.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <vector>

using namespace platform;

ScriptRunner::ScriptRunner(std::shared_ptr<Window> window, Source source)
    : window_(window), source_(std::move(source)), fingers_(window), anchor_(std::make_shared<Object>()) {}

// Delegates with an empty source, which is what start() later tests to choose the preloaded path.
ScriptRunner::ScriptRunner(std::shared_ptr<Window> window, AppScript script)
    : ScriptRunner(std::move(window), Source{}) {
    // Stability keeps script order among equal times: lines timed 2, 1, 2 run as second, first,
    // third.
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    preloaded_ = std::move(script.commands);
}

ScriptRunner::~ScriptRunner() {
    RunLoop::main().cancelPreviousPerformRequests(anchor_);
}

void ScriptRunner::start() {
    // Must be set before scheduleNext(), which measures every delay from it.
    start_ = Clock::shared().monotonic();
    if (!source_) {
        // The runner outlives its performs (its destructor cancels them), so `this` stays valid.
        for (const auto& command : preloaded_)
            RunLoop::main().performAfterDelay(anchor_, command.time, [this, command] { run(command); });
        return;
    }
    scheduleNext();
}

void ScriptRunner::scheduleNext() {
    ScriptCommand command;
    std::string fault;
    // False with an empty fault is the normal end of the script; only a non-empty fault counts as
    // a failure.
    if (!source_ || !source_(command, fault)) {
        if (!fault.empty())
            stopWith(fault);
        return;
    }
    // Measured from the start, so lateness does not add up: with start 100 and time 2, a call at
    // 101.5 waits 0.5, and one at 102.5 gives -0.5, clamped to 0.
    const double delay = std::max(0.0, start_ + command.time - Clock::shared().monotonic());
    // The runner outlives its performs (its destructor cancels them), so `this` stays valid. The
    // next command waits before this one runs, so one at the same time keeps its place.
    RunLoop::main().performAfterDelay(anchor_, delay, [this, command = std::move(command)] {
        scheduleNext();
        run(command);
    });
}

void ScriptRunner::fail(const ScriptCommand& command, const std::string& reason) {
    stopWith("line " + std::to_string(command.line) + ": " + reason);
}

void ScriptRunner::stopWith(const std::string& failure) {
    Log::error("script " + failure);
    ++failures_;
    // Later failures are still logged and counted, but the first reason is kept. A second can come
    // when scheduleNext() meets a fault and the command run right after it fails too.
    if (!failure_.empty())
        return;
    failure_ = failure;
    // What follows a failed command would act on a screen the script did not expect.
    RunLoop::main().cancelPreviousPerformRequests(anchor_);
    RunLoop::main().stop();
}

void ScriptRunner::run(const ScriptCommand& command) {
    const auto window = window_.lock();
    // With the window gone the command counts neither as completed nor as failed.
    if (!window)
        return;
    switch (command.kind) {
    case ScriptCommand::Kind::tap:
        fingers_.tap(command.from);
        break;
    case ScriptCommand::Kind::drag:
        fingers_.drag({command.from, command.to}, command.duration);
        break;
    case ScriptCommand::Kind::tapTitle: {
        const auto button = findVisibleButtonWithTitle(*window, command.text);
        if (!button) {
            fail(command, "no visible button titled '" + command.text + "'");
            return;
        }
        // The centre is in the button's own coordinates, while the tap is given in the window's.
        fingers_.tap(button->convertPointToView(button->bounds().center(), window.get()));
        break;
    }
    case ScriptCommand::Kind::type:
    case ScriptCommand::Kind::key: {
        // Used only for the key kind; any text other than "return" or "backspace" means escape.
        const Keyboard::Key key = command.text == "return"      ? Keyboard::Key::returnKey
                                  : command.text == "backspace" ? Keyboard::Key::backspace
                                                                : Keyboard::Key::escape;
        const bool taken =
            command.kind == ScriptCommand::Kind::type ? Keyboard::type(command.text) : Keyboard::press(key);
        if (!taken) {
            fail(command, "no text field or text view is being edited");
            return;
        }
        break;
    }
    case ScriptCommand::Kind::waitIdle:
        RunLoop::main().waitForBackgroundWork();
        break;
    case ScriptCommand::Kind::resign:
        Application::shared().resignActive();
        break;
    case ScriptCommand::Kind::activate:
        Application::shared().becomeActive();
        break;
    case ScriptCommand::Kind::screenshot: {
        Error error;
        if (!Compositor(window).writePng(command.text, &error)) {
            fail(command, "cannot write screenshot '" + command.text + "'");
            return;
        }
        break;
    }
    }
    // Failing cases return before this point, so only commands that were carried out are counted.
    ++completed_;
}
