#pragma once

// TuftinProgram: the tuftin program from its command line to its exit code.
//
//  1. Options (AppOptions) and the files they name are checked first: a bad option or an
//     unreadable script or microphone file, a --server that is not an http(s) address, or a bundle
//     folder without what the launch needs for the device (LaunchBundleCheck) ends the run with
//     one error line and code 2, before the home is made.
//  2. The home is claimed (HomeLock: a home in use by another run, or one that takes no files, ends
//     the run with one line and code 2) and the log goes to its "tuftin.log" (ProgramLog) for the
//     rest of the run. The home, bundle and device are set up; with --headless, --mic or --speaker, or no usable
//     display the run is headless on a ManualClock with the virtual audio device (the microphone
//     file, the speaker file), else in an SDL window on the real clock with the SDL audio device.
//     A --push payload that cannot be read or is not a JSON object also ends the run with code 2,
//     and so does a store folder (--store-dir, else StoreSimulator::defaultDirectory()) whose
//     "config.json" cannot be read or has wrong types, or a store or keychain folder that cannot
//     be made or takes no new file, or a store folder whose journal lock cannot be taken
//     (checked before the home is made).
//  3. The window and the application delegate are made and the application launched with the
//     launch options (--url, --push, whose "aps" "badge" is the icon's badge): the delegate shows
//     the converter screen while resources are prepared, then the kitten's scene in a navigation
//     controller. Headless, the clock stands still until the launch ran (or the preparation
//     failed); then the script, if any, starts and the front end runs for --seconds (headless: by
//     default until a second after the script's end, at least 5 s; with a window: until it
//     closes). After launch the app silences standard output and error.
//  4. --screenshot saves the last frame; the application terminates.
// A page still being parsed or laid out then is not waited for: main() says so in the log and ends
// the process at once with the run's code. A run that ends while resources are prepared stops
// the preparation and waits a moment for its tasks; the next start prepares what is missing.
// SIGINT and SIGTERM (StopSignals) stop the main loop wherever the run is, the preparation
// included; the run then ends as above and main() ends the process by that signal.
// The exit code is 0; 2 when a script command could not be carried out (the run ends there and one
// line names the script's line and the reason); 1 when the screenshot or the speaker file could
// not be written. Those lines go to the error stream the program was started with.

#include "platform/social/SimulatorsFile.h"
#include "app/AppOptions.h"

#include "platform/ads/AdSimulator.h"
#include "platform/store/StoreSimulatorConfig.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
class Window;
} // namespace platform

class VessioAppDelegate;

class TuftinProgram {
public:
    static constexpr double kDefaultHeadlessSeconds = 5;
    // The longest the end of a run waits for start-up tasks it stopped (each stops at its next
    // file or archive entry).
    static constexpr double kPreparationStopSeconds = 3;

    static int main(int argc, char** argv);

    int run(const std::vector<std::string>& arguments);

    // After run(): what it ran with and showed.
    const AppOptions& options() const { return options_; }
    bool ranHeadless() const { return headless_; }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    std::shared_ptr<platform::ViewController> rootViewController() const;
    const std::shared_ptr<VessioAppDelegate>& delegate() const { return delegate_; }

private:
    // What one run holds from its checks to its teardown.
    struct RunState;

    // The steps of run(), in order; a step that ends the run answers its exit code.
    // 1. Options and the files they name.
    std::optional<int> checkOptions(const std::vector<std::string>& arguments, RunState& state);
    // 2. The home claimed, the log in it, the bundle.
    std::optional<int> claimHome(RunState& state);
    // 2. Headless or windowed, with the audio device of either.
    std::optional<int> openFrontEnd(RunState& state);
    // 2. The simulated services, the endpoints and the maker's server.
    void installServices();
    // 3. The launch (the error stream kept first), then the script once the app has launched.
    void keepErrorStream();
    void launch();
    void startScript(RunState& state);
    // 3. The loops: on the manual clock, or the window's on the real clock.
    void runHeadless(RunState& state);
    void runWindowed(RunState& state);
    // 4. The screenshot, the application's end and the speaker file; the exit code.
    int tearDown(RunState& state);

    std::string checkFiles();
    std::string storeDirectory() const;
    // One error line, or empty with the payload filled.
    static std::string readPushPayload(const std::string& path, platform::Dictionary& payload);
    platform::Dictionary launchOptions(std::int64_t& badge) const;
    // One line on the error stream the program started with (the launch silences stderr).
    void reportError(const std::string& line) const;

    AppOptions options_;
    bool headless_ = true;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<VessioAppDelegate> delegate_;
    platform::Dictionary pushPayload_;
    // The --ad-sim file, read before the run.
    std::optional<platform::AdSimulator::Script> adScript_;
    // The store folder's "config.json" (or the defaults), read before the run.
    std::optional<platform::StoreSimulatorConfig> storeConfig_;
    std::optional<platform::SimulatorsFile> simulators_;
    // A copy of the error stream, made before the launch silences it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errorStream_{nullptr, &std::fclose};
    // Page work, or a start-up task, was still running at the run's end: main() does not wait
    // for it.
    bool leftWork_ = false;
    void applySimulators();
};
