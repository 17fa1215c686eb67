// toilet_play: plays the toilet game screen alone on the manual clock with the GLES roll.
//
//   toilet_play --device iphone|iphone5|ipad [--retina] [--child] [--pulls N | --script FILE] [--seed S]
//               [--frames-out DIR]
//
// N pulls are flings of 400 points in 0.05 s down x = 100, one every 0.8 s. A script holds the
// program's timed commands ("0.5 drag 100 60 100 460 0.05", "3.0 screenshot shot.png", taps),
// its times counted from when the screen is shown. The kitten's frames come from the generated
// bundle's animation archive. Prints a state line
// every 0.5 s and a summary: "result success elapsed 17.6 score 176 rank 1 fart 3" or
// "result failure elapsed 30.0 timeout". Bad options: one line, exit 2.

#include "character/TuftinCharacterStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/TuftinToiletViewController.h"
#include "minigames/toilet/OpenGLView.h"
#include "minigames/toilet/QZToiletCounter.h"
#include "minigames/toilet/QZTuftinScores.h"
#include "shell/QZViewController.h"
#include "app/TuftinAppDelegate.h"
#include "app/script/AppScript.h"
#include "app/script/ScriptRunner.h"

#include "platform/core/Format.h"
#include "tests/tools/common/DeviceOption.h"
#include "tests/tools/common/ToiletKittenFrames.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Plays one round of the toilet screen with no person present and reports how it ended. parse
// fills Options, then main loads the script if there is one, installs the process-wide clock,
// random source, device profile and bundle path, and only then builds the window and the screen
// that depend on them. One loop advances manual time in 0.05 s steps, fed either by built-in pulls
// or by a script runner. The result is read from the GL view once that loop has ended.
struct Options {
    platform::DeviceProfile::Kind kind = platform::DeviceProfile::Kind::RetinaPhone4Inch;
    std::string device = "iphone5";
    bool retina = false;
    bool child = false;
    int pulls = 15;
    bool pullsGiven = false;
    std::string script;
    int seed = 1;
    std::string framesOut;
};

// Returns an error text, or an empty string when the options are usable. The first bad option ends
// parsing, and o may then be half filled.
std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--device", o.device)) {
            if (!tools::isDeviceName(o.device))
                return "bad --device " + o.device;
        } else if (args.flag("--retina")) {
            o.retina = true;
        } else if (args.flag("--child")) {
            o.child = true;
        } else if (args.option("--pulls", value)) {
            if (!platform::testing::parseNumber(value, o.pulls) || o.pulls < 0)
                return "bad --pulls " + value;
            // Needed because pulls already holds 15 by default: an explicit "--pulls 15" must
            // still clash with --script.
            o.pullsGiven = true;
        } else if (args.option("--script", o.script)) {
        } else if (args.option("--seed", value)) {
            if (!platform::testing::parseNumber(value, o.seed))
                return "bad --seed " + value;
        } else if (args.option("--frames-out", o.framesOut)) {
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.pullsGiven && !o.script.empty())
        return "--pulls and --script exclude each other";
    // Worked out after the loop so that --device and --retina may come in either order. This
    // replaces the default kind.
    o.kind = tools::deviceKind(o.device, o.retina);
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "toilet_play: %s\n", problem.c_str());
        return 2;
    }
    // Loaded before any shared state is set up, so an unreadable script ends the run with status 2
    // and no screen built.
    std::optional<AppScript> script;
    if (!o.script.empty()) {
        auto parsed = AppScript::load(o.script);
        if (!parsed.script) {
            std::fprintf(stderr, "toilet_play: %s\n", parsed.error.c_str());
            return 2;
        }
        script = std::move(parsed.script);
    }
    platform::Log::setWritesToStandardError(false);
    // Declared ahead of the window, screen and app delegate, so it is destroyed after them, as is
    // the temporary home.
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    // The same seed repeats the same random sequence. A negative seed wraps to a large unsigned
    // value, so -1 is accepted too.
    platform::Random::setShared(std::make_shared<platform::DefaultRandom>(static_cast<std::uint64_t>(o.seed)));
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(o.kind));
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    if (!o.framesOut.empty())
        platform::FileSystem::createDirectories(o.framesOut);
    const bool tablet = o.device == "ipad";
    // The frames must be in the temporary home before the screen is created. Failure here exits
    // with 1, not the 2 kept for bad options.
    if (!tools::extractToiletKitten(TUFTIN_BUNDLE_DIR, home.path().string() + "/animations", tablet)) {
        std::fprintf(stderr, "toilet_play: cannot read the kitten's frames from the bundle\n");
        return 1;
    }

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto root = QZViewController::create();
    auto navigation = platform::NavigationController::create(root);
    window->setRootViewController(navigation);
    auto status = std::make_shared<TuftinCharacterStatus>();
    auto manager = std::make_shared<QZPuzzleManager>();
    manager->setData(status);
    status->setPuzzleManager(manager);
    auto app = TuftinAppDelegate::create();
    app->setCharacterStatus(status);
    app->setChildMode(o.child);
    platform::Application::shared().setDelegate(app);

    auto& loop = platform::RunLoop::main();
    auto toilet = TuftinToiletViewController::initWithDelegate({});
    navigation->pushViewController(toilet, false);
    loop.runFor(0.5);
    auto glView = toilet->glView();
    // Below any bar, left of the paper line.
    const double top = toilet->view()->convertPointToView({100, 20}, nullptr).y;

    std::optional<ScriptRunner> runner;
    // With a runner present the built-in pulls stay off, even though o.pulls still holds 15.
    if (script) {
        runner.emplace(window, std::move(*script));
        runner->start();
    }
    double t = 0, nextLine = 0;
    int pulls = 0, shot = 0;
    // Ends at the score view, at a lost round once t is past 31, or at 40 s whatever the state, so
    // a stuck screen cannot hang the tool.
    while (t < 40 && !toilet->scoreView() && !(glView->paperNotUnrolledInTime() && t > 31)) {
        // Pull k falls due at k * 0.8, so the default 15 start between 0 and about 11.2 s. At most
        // one is made per pass.
        if (!runner && pulls < o.pulls && t >= pulls * 0.8) {
            platform::dragAlong(window, {{100, top}, {100, top + 400}}, 0.05);
            ++pulls;
        } else {
            loop.runFor(0.05);
        }
        // The drag's duration equals the idle step, so one addition serves both branches. Changing
        // either number alone would make t drift from the clock.
        t += 0.05;
        // Adding 0.05 ten times gives slightly less than 0.5. Without the tolerance that line
        // would slip to the next step, at 0.55.
        if (t + 1e-9 >= nextLine) {
            nextLine += 0.5;
            std::printf("t %.1f velocity %.1f dragged %.2f remaining %.2f counter %s %s unrolled %d notUnrolled %d\n", t,
                        glView->velocity(), glView->state().dragged(), glView->getRemainingLength(),
                        toilet->counter()->metersLabel()->text().c_str(), toilet->counter()->secondsLabel()->text().c_str(),
                        glView->paperUnrolledInTime(), glView->paperNotUnrolledInTime());
            if (!o.framesOut.empty())
                platform::renderWindowToPng(window, platform::format("%s/frame%03d.png", o.framesOut.c_str(), shot++));
        }
    }
    loop.runFor(0.6);
    int code = 0;
    if (glView->paperUnrolledInTime()) {
        // Time used out of the 30 s round: 12.4 s left gives 17.6 elapsed.
        const float elapsed = 30.0f - glView->counterTimeLeft();
        // Tenths of a second, cut off and not rounded: 17.6 gives 176, and so does 17.69. A lower
        // score is a faster roll.
        const int score = static_cast<int>(elapsed * 10);
        auto scores = QZTuftinScores::loadScores();
        std::printf("result success elapsed %.1f score %d rank %d fart %d\n", elapsed, score, scores->getRank(score),
                    scores->getFart(score));
    } else {
        std::printf("result failure elapsed %.1f timeout\n", 30.0f - glView->counterTimeLeft());
        // Running out of time is a valid result, so the status stays 0. After the setup, only
        // failed script commands turn it into 1.
        code = 0;
    }
    if (runner && runner->failures() > 0) {
        std::printf("script failures %d\n", runner->failures());
        code = 1;
    }
    // Closed while the app delegate is still installed, then given a second of loop time for the
    // work this leaves behind. The delegate is removed only after that.
    toilet->close();
    loop.runFor(1);
    platform::Application::shared().setDelegate(nullptr);
    return code;
}
