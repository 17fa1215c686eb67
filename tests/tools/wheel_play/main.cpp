// wheel_play: the daily wheel alone on the manual clock, spun by an injected touch.
//
//   wheel_play [--list E1,E2,...] [--push] [--seed S] [--hold SECONDS | --drag RADIANS] [--device D]
//              [--retina] [--shots DIR]
//
// The list is the prize list (the normal one, or the push one with --push). Without --hold or
// --drag the ring is tapped; --hold presses the centre that long; --drag sweeps the finger round
// the ring by that angle (positive: clockwise) in 0.1 s. Prints the fill (slot -> entry), the
// spin's speed and direction, its ticks and clicks, the winning slot, the credit and the
// analytics event; --shots writes wheel.png (at rest), spin.png (mid-spin) and popup.png.
// Bad options: one line, exit 2.

#include "character/TuftinCharacterStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/wheel/QZWheelViewController.h"
#include "scene/animation/SoundAnimation.h"
#include "app/convert/QZSoundsConvertOperation.h"
#include "shell/QZViewController.h"
#include "app/TuftinAppDelegate.h"
#include "tests/tools/common/DeviceOption.h"
#include "tests/tools/common/WheelStage.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/audio/SoundEffects.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What parse fills in and main reads; a field whose option is absent keeps the default given here.
struct Options {
    std::vector<std::string> list{"0", "5", "5", "10", "0", "bonus", "2", "3", "0", "4", "6", "1"};
    bool push = false;
    int seed = 1;
    // Negative means that no --hold was given. Parse accepts only values above 0 and up to 60, so
    // "hold > 0" is the test for its presence.
    double hold = -1;
    double drag = 0;
    bool dragSet = false;
    std::string device = "iphone5";
    bool retina = false;
    std::string shots;
};

// Empty entries in the middle are kept, so "0,,5" gives three, but a trailing comma adds none:
// "0,5," gives two. Empty text gives an empty list.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> entries;
    std::stringstream in(text);
    std::string entry;
    while (std::getline(in, entry, ','))
        entries.push_back(entry);
    return entries;
}

// Returns an empty string on success and otherwise the message for the error line. On failure the
// options may be half filled, so main leaves without using them.
std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--list", value)) {
            o.list = splitList(value);
            if (o.list.empty())
                return "empty --list";
        } else if (args.flag("--push")) {
            o.push = true;
        } else if (args.option("--seed", value)) {
            if (!platform::testing::parseNumber(value, o.seed))
                return "bad --seed " + value;
        } else if (args.option("--hold", value)) {
            if (!platform::testing::parseNumber(value, o.hold) || o.hold <= 0 || o.hold > 60)
                return "bad --hold " + value;
        } else if (args.option("--drag", value)) {
            // The limit of 6 radians stays just below a full turn (about 6.283). Zero is refused
            // because it would not move the finger.
            if (!platform::testing::parseNumber(value, o.drag) || std::fabs(o.drag) > 6 || o.drag == 0)
                return "bad --drag " + value;
            o.dragSet = true;
        } else if (args.option("--device", o.device)) {
            // The option call has already stored the name in the options, so it is checked after
            // the fact.
            if (!tools::isDeviceName(o.device))
                return "bad --device " + o.device;
        } else if (args.flag("--retina")) {
            o.retina = true;
        } else if (args.option("--shots", o.shots)) {
        } else {
            // The --shots branch above needs no body, since its option call stores the folder
            // itself. Whatever arrives here matched no option.
            return "unexpected argument " + args.current();
        }
    }
    // Checked after the loop, so the order of the two options doesn't matter.
    if (o.hold > 0 && o.dragSet)
        return "--hold and --drag exclude each other";
    return {};
}

// A wheel-view point in window coordinates.
platform::Point onScreen(const QZWheelView& wheel, platform::Point point) {
    // The touches in main pass through here, because their positions are computed from the wheel's
    // own bounds while the touch helpers are given the window.
    return wheel.convertPointToView(point, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "wheel_play: %s\n", problem.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    // The clock and the temporary home are scope objects and last until main returns. They come
    // before the sounds, the stage and the screen, which are all set up inside them.
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    // Set before the stage and the wheel exist, so that their draws from the shared generator
    // start from the same seed on each run.
    platform::Random::setShared(std::make_shared<platform::DefaultRandom>(static_cast<std::uint64_t>(o.seed)));
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(tools::deviceKind(o.device, o.retina)));
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    platform::Services::install<platform::AnalyticsService>(std::make_shared<platform::AnalyticsSimulator>());
    if (!o.shots.empty())
        platform::FileSystem::createDirectories(o.shots);
    // The bundle's sounds decoded into the home, as the first start does.
    std::make_shared<QZSoundsConvertOperation>("sounds", 1.0f)->executeTask();
    int clicks = 0;
    std::vector<std::string> jingles;
    // Sounds are told apart by file name without folder or extension. Clicks are only counted,
    // while other names are kept in playing order. The lambda refers to local variables of main,
    // so it must not be called after they are gone.
    platform::SoundEffects::setListener([&](const platform::SoundEffects::Play& play) {
        const std::string name = std::filesystem::path(play.path).stem().string();
        if (name == "wheel_click")
            ++clicks;
        else
            jingles.push_back(name);
    });

    tools::WheelStage stage(o.list, o.push);
    const auto& window = stage.window;
    const auto& root = stage.root;
    const auto& navigation = stage.navigation;
    const auto& status = stage.status;
    auto& loop = platform::RunLoop::main();

    auto screen = QZWheelViewController::initWithDelegate({}, o.push, 0, {0, o.device == "ipad" ? -40.0 : -18.0});
    navigation->pushViewController(screen, true);
    // Gives the animated push a second of loop time before the wheel is read and touched.
    loop.runFor(1);
    auto wheel = screen->wheel();
    const bool tablet = o.device == "ipad";
    std::printf("fill:");
    for (int slot = 0; slot < QZWheelView::kSlots; ++slot)
        std::printf(" %d->%s", slot, wheel->segmentsByKeys().at(slot).c_str());
    std::printf("\n");
    if (!o.shots.empty())
        platform::renderWindowToPng(window, o.shots + "/wheel.png");

    // Taken before the touch, so that the credit can be printed as a difference.
    const int before = status->toothpasteCount();
    const platform::Point centre = wheel->bounds().center();
    const double ring = tablet ? 200 : 100;
    if (o.hold > 0) {
        platform::pressAt(window, onScreen(*wheel, centre), o.hold);
    } else if (o.dragSet) {
        std::vector<platform::Point> path;
        // 25 points from the top of the ring, where the angle is -pi/2. As y grows downwards, a
        // growing angle runs clockwise. With --drag 1.2 each step is 0.05 radians; at radius 100
        // the finger goes from (0, -100) to about (93, -36), relative to the centre.
        for (int i = 0; i <= 24; ++i) {
            const double a = -std::numbers::pi / 2 + o.drag * i / 24;
            path.push_back(onScreen(*wheel, {centre.x + ring * std::cos(a), centre.y + ring * std::sin(a)}));
        }
        platform::dragAlong(window, path, 0.1);
    } else {
        platform::tapAt(window, onScreen(*wheel, {centre.x, centre.y - ring}));
    }
    // A wheel that has already stopped counts as spun, in case the spin ended while the touch was
    // played. Status 1 keeps a missing spin apart from bad options.
    if (!wheel->isSpinning() && wheel->wheelState() != QZWheelView::kStopped) {
        std::printf("no spin (state %d)\n", wheel->wheelState());
        return 1;
    }
    std::printf("spin: speed %.4f velocity %.4f %s ticks-max %.0f\n", wheel->speed(), wheel->weightedVel(),
                wheel->weightedVel() > 0 ? "counter-clockwise" : "clockwise", wheel->totalTicks());
    // Clicks heard up to this point, the touch included, are left out of the spin's count.
    const int clicksBefore = clicks;
    bool midShot = false;
    while (wheel->isSpinning()) {
        loop.runFor(0.1);
        // Taken once, at the first 0.1 s step that finds more than 150 ticks. A spin that ends
        // earlier writes no spin.png.
        if (!midShot && !o.shots.empty() && wheel->currentTime() > 150) {
            platform::renderWindowToPng(window, o.shots + "/spin.png");
            midShot = true;
        }
    }
    const int slot = wheel->currentValue();
    std::printf("stopped: ticks %.0f clicks %d angle %.4f\n", wheel->currentTime(), clicks - clicksBefore,
                wheel->containerAngle());
    std::printf("won: slot %d entry %s value %d\n", slot, wheel->segmentsByKeys().at(slot).c_str(),
                wheel->filledSegments()[static_cast<std::size_t>(slot)]);
    // Read before the loop runs on, so it shows only what was credited by the time the wheel
    // stopped.
    std::printf("credit %d (toothpaste %d -> %d)\n", status->toothpasteCount() - before, before,
                status->toothpasteCount());
    // Three more seconds let the popup appear and its sounds reach the list before both are
    // reported.
    loop.runFor(3);
    std::printf("sounds:");
    for (const auto& name : jingles)
        std::printf(" %s", name.c_str());
    std::printf("\n");
    if (!o.shots.empty())
        platform::renderWindowToPng(window, o.shots + "/popup.png");
    // Further loop time before the event log is read and the top controller compared; "closed:
    // yes" means that the stage's root is on top again.
    loop.runFor(6);
    for (const auto& event : platform::testing::loggedEvents(platform::Sandbox::home()))
        if (event.name == QZWheelView::kAnalyticsEvent)
            std::printf("analytics %s %s\n", event.name.c_str(),
                        platform::Json::serialize(platform::Value(event.args)).c_str());
    std::printf("closed: %s\n", navigation->topViewController() == root ? "yes" : "no");
    // The listener refers to clicks and jingles, and the shared application outlives the locals of
    // main, so both are reset before those are destroyed.
    platform::SoundEffects::resetForTesting();
    platform::Application::shared().setDelegate(nullptr);
    return 0;
}
