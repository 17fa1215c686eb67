// roll_render: draws the paper roll alone with GLES on the manual clock and writes one frame.
//
//   roll_render --device iphone|iphone5|ipad [--retina] [--pull SPEED@SECONDS] [--frames N] --out roll.png
//
// A pull sets the pull speed (points per second) at that clock time, as a fling would; the frame
// rule then slows it down. Frames are 1/30 s apart. Prints one state line after the last frame.

#include "minigames/toilet/OpenGLView.h"

#include "tests/tools/common/DeviceOption.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

struct Options {
    // Overwritten at the end of a successful parse from device and retina, so those two fields
    // decide the profile.
    platform::DeviceProfile::Kind kind = platform::DeviceProfile::Kind::RetinaPhone4Inch;
    std::string device = "iphone5";
    bool retina = false;
    std::optional<std::pair<double, double>> pull; // speed, seconds
    int frames = 45;
    std::string out;
};

// Returns an empty string on success, or else the message that main prints before exiting with 2.
std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--device", o.device)) {
            if (!tools::isDeviceName(o.device))
                return "bad --device " + o.device;
        } else if (args.flag("--retina")) {
            o.retina = true;
        } else if (args.option("--pull", value)) {
            const auto at = value.find('@');
            double points = 0, seconds = 0;
            if (at == std::string::npos || !platform::testing::parseNumber(value.substr(0, at), points) ||
                !platform::testing::parseNumber(value.substr(at + 1), seconds) || points < 0 || seconds < 0)
                return "bad --pull " + value + " (SPEED@SECONDS)";
            o.pull = std::make_pair(points, seconds);
        } else if (args.option("--frames", value)) {
            if (!platform::testing::parseNumber(value, o.frames) || o.frames < 1)
                return "bad --frames " + value;
        } else if (args.option("--out", o.out)) {
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.out.empty())
        return "--out FILE.png is required";
    // Resolved only after the loop, because --retina may stand before or after --device.
    o.kind = tools::deviceKind(o.device, o.retina);
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "roll_render: %s\n", problem.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    // Has to precede the screen size query below, which sizes the view from the current profile.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(o.kind));
    // The built-in bundle folder is used only when the main bundle has no path or lacks Roll.vsh.
    if (platform::Bundle::main().bundlePath().empty() ||
        !platform::FileSystem::exists(platform::Bundle::main().bundlePath() + "/Roll.vsh"))
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    const auto screen = platform::DeviceProfile::current().screenSize();
    auto view = OpenGLView::initWithFrame(platform::Rect::make(0, 0, screen.width, screen.height));
    // The loop below calls render itself, once per step of dt.
    view->stop();
    const double dt = platform::DisplayLink::kRefreshPeriod * OpenGLView::kFrameInterval;
    for (int frame = 0; frame < o.frames; ++frame) {
        const double now = frame * dt;
        // The window from now - dt (excluded) to now (included) matches one frame per pull. With
        // dt at 1/30 s, a pull at 0.05 s fires on frame 2, where now is about 0.067; a pull at 0
        // fires on frame 0. One later than the last frame's start, such as 2 s with 45 frames, is
        // not applied.
        if (o.pull && o.pull->second <= now && o.pull->second > now - dt) {
            view->setVelocity(static_cast<float>(o.pull->first));
        }
        // The clock advances before drawing, so a speed set above has already run for one step
        // when its frame is rendered.
        platform::RunLoop::main().runFor(dt);
        view->render();
    }
    // Printed before the picture is written, so the state line appears even if saving fails.
    const auto& state = view->state();
    std::printf("velocity %.1f dragged %.2f remaining %.2f timeLeft %.2f unrolled %s notUnrolled %s picture %s\n",
                state.velocity(), state.dragged(), view->getRemainingLength(), state.counterTimeLeft(),
                state.paperUnrolledInTime() ? "yes" : "no", state.paperNotUnrolledInTime() ? "yes" : "no",
                view->paperPictureName().c_str());
    auto image = view->layerContents();
    // A missing picture and a failed write share one message and exit status 1.
    if (!image || !platform::FileSystem::writeFileAtomically(o.out, image->encodePng())) {
        std::fprintf(stderr, "roll_render: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
