/*
 * Turns each script command into a delayed perform on the main run loop, and run() carries it out
 * when its time comes. The performs are tied to anchor_, an object private to this runner, so the
 * destructor can cancel exactly its own. A command ends up in completed_ or in failures_, or in
 * neither when the window has gone.
 */
#include "app/ScriptRunner.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewSearch.h"
#include "platform/ui/Window.h"

using namespace platform;

ScriptRunner::ScriptRunner(std::shared_ptr<Window> window, AppScript script)
    : window_(window), script_(std::move(script)), fingers_(window), anchor_(std::make_shared<Object>()) {}

ScriptRunner::~ScriptRunner() {
    RunLoop::main().cancelPreviousPerformRequests(anchor_);
}

void ScriptRunner::start() {
    // Times count from this call, not from the command before: commands at 1 and 3 are 2 seconds
    // apart. Each closure holds its own copy of the command.
    for (const auto& command : script_.commands) {
        // The runner outlives its performs (its destructor cancels them), so `this` stays valid.
        RunLoop::main().performAfterDelay(anchor_, command.time, [this, command] { run(command); });
    }
}

void ScriptRunner::run(const ScriptCommand& command) {
    const auto window = window_.lock();
    if (!window)
        return;
    const std::string where = "script line " + std::to_string(command.line) + ": ";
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
            Log::error(where + "no visible button titled '" + command.text + "'");
            ++failures_;
            return;
        }
        // The centre is in the button's own coordinates and the injector is given window ones: in
        // a 160 by 50 button placed at (80, 216), (80, 25) becomes (160, 241).
        fingers_.tap(button->convertPointToView(button->bounds().center(), window.get()));
        break;
    }
    case ScriptCommand::Kind::type:
    case ScriptCommand::Kind::key: {
        // Any text but "return" and "backspace" means escape here. For a type command the key goes
        // unused.
        const Keyboard::Key key = command.text == "return"      ? Keyboard::Key::returnKey
                                  : command.text == "backspace" ? Keyboard::Key::backspace
                                                                : Keyboard::Key::escape;
        const bool taken =
            command.kind == ScriptCommand::Kind::type ? Keyboard::type(command.text) : Keyboard::press(key);
        if (!taken) {
            Log::error(where + "no text field or text view is being edited");
            ++failures_;
            return;
        }
        break;
    }
    case ScriptCommand::Kind::waitIdle:
        RunLoop::main().waitForBackgroundWork();
        break;
    case ScriptCommand::Kind::screenshot: {
        Error error;
        if (!Compositor(window).writePng(command.text, &error)) {
            Log::error(where + "cannot write screenshot '" + command.text + "'");
            ++failures_;
            return;
        }
        break;
    }
    }
    // Failed commands have returned above, so this counts only those carried out.
    ++completed_;
}
