// prepare_home --home DIR [--bundle DIR] [--device iphone|iphone5|ipad] [--retina] [--shot P OUT.png]
//
// Runs the start-up preparation alone, headless on the manual clock, in an app home: prints the
// planned tasks with their weights and the total, every progress value the screen shows, and
// "done" (or "no tasks" when nothing is missing). --shot saves the screen as PNG once it shows a
// progress of at least P. A failed preparation prints "failed" with the alert's message and exits
// with status 1; bad arguments exit with status 2.

#include "app/convert/QZConvertOnStartViewController.h"
#include "shell/foundation/QZOperation.h"
#include "shell/startup/QZStartupCharacterBarView.h"

#include "platform/core/Error.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

using platform::DeviceProfile;

namespace {

// Serves bad arguments alone, hence the fixed status 2. A failed preparation is reported on
// standard output instead, and main returns 1 for it.
int fail(const std::string& message) {
    std::fprintf(stderr, "prepare_home: %s\n", message.c_str());
    return 2;
}

struct Options {
    std::string home;
    std::string bundle = TUFTIN_BUNDLE_DIR;
    std::string device = "iphone";
    bool retina = false;
    // Empty without --shot, which main takes as "no picture wanted". parse sets it only after
    // shotPath has taken its argument.
    std::optional<double> shotAt;
    std::string shotPath;
};

// Returns an empty string when the arguments are good, otherwise the error text. The conditions
// below match an option's name and take its value in one go, so an option that ends the command
// line without its value falls through to "unexpected argument".
std::string parse(int argc, char** argv, Options& o) {
    const std::string usage = "(usage: --home DIR [--bundle DIR] [--device iphone|iphone5|ipad] [--retina] "
                              "[--shot P OUT.png])";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value it takes, so the loop does not read that value as an option next.
        // With no argument left, i and the target stay as they were.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        std::string number;
        if (a == "--home" && value(o.home)) {
        } else if (a == "--bundle" && value(o.bundle)) {
        } else if (a == "--device" && value(o.device)) {
            if (o.device != "iphone" && o.device != "iphone5" && o.device != "ipad")
                return "--device must be iphone, iphone5 or ipad, not " + o.device;
        } else if (a == "--retina") {
            o.retina = true;
        } else if (a == "--shot" && value(number) && value(o.shotPath)) {
            // The whole text has to be a number: "0.5" reads up to the end of the stream, while
            // "0.5x" stops at the x without reaching it and is refused.
            std::istringstream in(number);
            double at = 0;
            in >> at;
            if (in.fail() || !in.eof() || at < 0 || at > 1)
                return "--shot takes a progress 0..1 and a file name, not " + number;
            o.shotAt = at;
        } else {
            return "unexpected argument " + a + " " + usage;
        }
    }
    if (o.home.empty())
        return "--home is needed " + usage;
    return {};
}

// parse lets only three names through, so the last return stands for "iphone". "iphone5" maps to a
// single kind, whether --retina is given or not.
DeviceProfile::Kind kindOf(const Options& o) {
    if (o.device == "iphone5")
        return DeviceProfile::Kind::RetinaPhone4Inch;
    if (o.device == "ipad")
        return o.retina ? DeviceProfile::Kind::RetinaPad : DeviceProfile::Kind::Pad;
    return o.retina ? DeviceProfile::Kind::RetinaPhone : DeviceProfile::Kind::Phone;
}

class Done : public QZConvertOnStartDelegate {
public:
    void QZConvertOnStartDone() override { done = true; }
    bool done = false;
};

// Searches the window's direct subviews only and gives null when none of them is an alert. main
// uses it both to stop the loop and to choose the exit status.
std::shared_ptr<platform::AlertView> shownAlert(const platform::Window& window) {
    for (const auto& view : window.subviews())
        if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view))
            return alert;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto error = parse(argc, argv, options); !error.empty())
        return fail(error);

    // Created before the window and the controller, and destroyed after them, since locals go in
    // reverse order.
    platform::ManualClockScope clock;
    platform::Sandbox::setHome(options.home);
    platform::Bundle::setMainPath(options.bundle);
    DeviceProfile::setCurrent(DeviceProfile(kindOf(options)));
    auto window = platform::Window::create();
    window->makeKeyAndVisible();

    auto controller = QZConvertOnStartViewController::create();
    if (!controller->hasTasksToDo()) {
        std::printf("no tasks\n");
        return 0;
    }
    float total = 0;
    for (const auto& task : controller->tasks()) {
        // Becomes ` after "A", "B"` for a task with two dependencies and stays empty for a task
        // with none.
        std::string after;
        for (const auto& dependency : task->dependencies())
            after += (after.empty() ? " after \"" : ", \"") + dependency->name() + "\"";
        std::printf("task \"%s\" weight %.1f%s\n", task->name().c_str(), task->jobWeight(), after.c_str());
        total += task->jobWeight();
    }
    std::printf("total weight %.1f\n", total);
    // Standard output may be buffered when it goes to a pipe; flushing puts the plan out before
    // the tasks start.
    std::fflush(stdout);

    auto done = std::make_shared<Done>();
    controller->setDelegate(done);
    window->setRootViewController(controller);
    // Null when the progress view is of another class. The run then goes on without progress
    // lines, and shown stays 0.
    auto screen = std::dynamic_pointer_cast<QZStartupCharacterBarView>(controller->progressCharacterView());
    controller->startTasks();

    // The starting value is taken as already shown, so only a change from it is printed.
    float shown = screen ? screen->lastProgress() : 0;
    bool shot = false;
    bool shotFailed = false;
    // Runs at each check of the loop below and does the reporting as well as the test, so progress
    // between two checks is seen only as its latest value.
    auto finished = [&] {
        if (screen && screen->lastProgress() != shown) {
            shown = screen->lastProgress();
            std::printf("progress %.2f\n", shown);
        }
        // Within half a hundredth: a value printed as 0.50 counts as 0.5.
        if (options.shotAt && !shot && shown >= *options.shotAt - 0.005) {
            // Set before the write is tried, so a picture that cannot be written is not tried
            // again at the next check.
            shot = true;
            platform::Compositor compositor(window);
            platform::Error error;
            if (compositor.writePng(options.shotPath, &error))
                std::printf("shot %s at %.2f\n", options.shotPath.c_str(), shown);
            else
                shotFailed = true;
        }
        return done->done || shownAlert(*window) != nullptr;
    };
    platform::testing::runMainLoopUntil(finished, 600);

    // An alert counts as failure even if the delegate was called too, so it is looked for before
    // the done flag.
    if (auto alert = shownAlert(*window)) {
        std::printf("failed: %s\n", alert->message().c_str());
        return 1;
    }
    // Reached when the loop gave up at its limit of 600 with neither a delegate call nor an alert.
    if (!done->done) {
        std::printf("failed: the preparation did not finish\n");
        return 1;
    }
    // Only a warning: a progress that was never reached leaves the exit status at 0, while a
    // picture that could not be written makes it 1.
    if (options.shotAt && !shot)
        std::fprintf(stderr, "prepare_home: the screen never showed %.2f, no shot taken\n", *options.shotAt);
    if (shotFailed)
        std::fprintf(stderr, "prepare_home: cannot write %s\n", options.shotPath.c_str());
    std::printf("done\n");
    return shotFailed ? 1 : 0;
}
