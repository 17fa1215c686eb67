#pragma once

// AppScript: timed commands for a run, one a line; blank lines and lines starting with "#" are
// skipped. Times are seconds from the start of the run; points are in device points.
//
//   1.5 tap 160 240
//   2.0 drag 100 300 200 300 0.4      (from, to, seconds)
//   3.0 screenshot shot.png
//   4.0 tap-title OK                  (the centre of the visible button titled "OK")
//   5.0 type Hello kitten             (typed into the text field or view being edited)
//   6.0 key return                    (return, backspace or escape)
//   7.0 wait-idle                     (the clock stands still until background work has handed
//                                      back, in real time)
//   8.0 resign                        (the app resigns active, as when its window is minimized)
//   9.0 activate                      (the app becomes active again)
//
// AppScriptFile reads a script from its file a line at a time; load() keeps every command.

#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { tap, drag, screenshot, tapTitle, type, key, waitIdle, resign, activate };

    int line = 0;
    double time = 0;
    Kind kind = Kind::tap;
    platform::Point from;
    platform::Point to;
    double duration = 0;
    std::string text; // the screenshot's path, the button's title, the typed text or the key
};

struct AppScript {
    std::vector<ScriptCommand> commands;

    // The time of the last command (0 for none).
    double endTime() const;

    struct Parsed;
    // The commands, or one line naming the file and line of the first fault.
    static Parsed parse(const std::string& text, const std::string& fileName);
    static Parsed load(const std::string& path);
    // One line (number `number`, counted from 1): its command, or none for a blank or comment
    // line; the fault as parse() names it, else empty.
    static std::string parseLine(const std::string& raw, int number, const std::string& fileName,
                                 std::optional<ScriptCommand>& command);
};

struct AppScript::Parsed {
    std::optional<AppScript> script;
    std::string error;
};
