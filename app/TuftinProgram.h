#pragma once

// TuftinProgram: the tuftin program from its command line to its exit code.
//
//  1. Options (AppOptions) and the files they name are checked first: a bad option or an
//     unreadable script, microphone file or bundle folder ends the run with one error line and
//     code 2.
//  2. The home, bundle and device are set up; with --headless or no usable display the run is
//     headless on a ManualClock, else in an SDL window on the real clock.
//  3. The window and its root controller are made and the application launched; the script,
//     if any, starts; the front end runs for --seconds (headless: by default until a second
//     after the script's end, at least 5 s; with a window: until it closes).
//  4. --screenshot saves the last frame; the application terminates.
// The exit code is 0, or 1 when a script command or the screenshot failed.

#include "app/AppOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
class Window;
} // namespace platform

class TuftinProgram {
public:
    static constexpr double kDefaultHeadlessSeconds = 5;

    static int main(int argc, char** argv);

    int run(const std::vector<std::string>& arguments);

    // After run(): what it ran with and showed.
    const AppOptions& options() const { return options_; }
    bool ranHeadless() const { return headless_; }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    std::shared_ptr<platform::ViewController> rootViewController() const;

private:
    std::string checkFiles() const;

    AppOptions options_;
    bool headless_ = true;
    std::shared_ptr<platform::Window> window_;
};
