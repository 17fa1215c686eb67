// jigsaw_play [--device iphone|iphone5|ipad] [--retina] [--picture N] [--seed S] [--auto]
//             [--shots DIR] [--cut-out DIR]
//
// Opens the jigsaw game on completed picture N (the pictures up to N + 1 completed) with the
// cutting on worker threads, on the manual clock. --auto places every piece by injected pans, waits
// for the next picture and prints "solved pieces P drags D next-cycle ok|failed". --shots writes
// shelf.png (the pieces on the shelf), mid-play.png (half of them placed) and solved.png (the
// whole picture with its banner); --cut-out writes the 16 pieces (cut-00.png ..), the outline
// template and the darkened picture of picture N. Bad input: one line, exit status 2.

#include "character/TuftinCharacterStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZPuzzleGameViewController.h"
#include "minigames/puzzles/QZJigsawTile.h"
#include "minigames/puzzles/QZJigsawCutter.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/QZViewController.h"
#include "app/TuftinAppDelegate.h"
#include "tests/tools/common/DeviceOption.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <string>

namespace {

// Runs one jigsaw game from launch to close without a user. The options are read first, then the
// random source, device profile and bundle path are set, because the objects built afterwards read
// this shared state. A character status and a puzzle manager feed the game's view controller,
// which a plain host presents in a window. Nothing advances by itself: each stage runs the main
// loop for a stretch of clock time, and the `settle` step also waits for the worker threads. The
// optional image dumps, the automatic play and the final close then act on that same game in
// order.
struct Options {
    std::string device = "iphone5";
    bool retina = false;
    unsigned picture = 0;
    std::uint64_t seed = 1;
    bool autoPlay = false;
    std::string shots;
    std::string cutOut;
};

// Returns an empty string when all arguments are good, otherwise the error text that `main`
// prints. Values go straight into `o`, so after an error it may be partly filled and must not be
// used.
std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--device", o.device)) {
            if (!tools::isDeviceName(o.device))
                return "bad --device " + o.device;
        } else if (args.flag("--retina")) {
            o.retina = true;
        } else if (args.option("--picture", value)) {
            // The bound is checked only after the number parses, so 63 passes while 64 and "abc"
            // both end in the same message.
            if (!platform::testing::parseNumber(value, o.picture) || o.picture > 63)
                return "bad --picture " + value + " (a picture index 0..63)";
        } else if (args.option("--seed", value)) {
            if (!platform::testing::parseNumber(value, o.seed))
                return "bad --seed " + value;
        } else if (args.flag("--auto")) {
            o.autoPlay = true;
        } else if (args.option("--shots", o.shots)) {
        } else if (args.option("--cut-out", o.cutOut)) {
        } else {
            return "unexpected argument " + args.current();
        }
    }
    return {};
}

// A null image gives false before anything is encoded or written.
bool writePng(const std::string& path, const std::shared_ptr<platform::Image>& image) {
    return image && platform::FileSystem::writeFileAtomically(path, image->encodePng());
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "jigsaw_play: %s\n", problem.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    // Seeded before any game object exists, so that draws from the shared generator during set-up
    // already follow `--seed`.
    platform::Random::setShared(std::make_shared<platform::DefaultRandom>(o.seed));
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(tools::deviceKind(o.device, o.retina)));
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    // An option that was not given is an empty string and is skipped here.
    for (const std::string& dir : {o.shots, o.cutOut})
        if (!dir.empty() && !platform::FileSystem::createDirectories(dir)) {
            std::fprintf(stderr, "jigsaw_play: cannot make %s\n", dir.c_str());
            return 2;
        }

    auto status = std::make_shared<TuftinCharacterStatus>();
    auto manager = std::make_shared<QZPuzzleManager>();
    manager->setData(status);
    status->setPuzzleManager(manager);
    // A count, not an index: `--picture 0` gives 2, covering pictures 0 and 1, so another picture
    // is there for the next cycle.
    status->setUnlockedPuzzles(o.picture + 2);
    status->setRevealedPuzzleParts(0);
    auto app = TuftinAppDelegate::create();
    app->setCharacterStatus(status);
    platform::Application::shared().setDelegate(app);

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto host = QZViewController::create();
    window->setRootViewController(host);
    auto& loop = platform::RunLoop::main();
    loop.runFor(0.1);

    auto game = QZPuzzleGameViewController::initWithCurrentPuzzle(o.picture, QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status),
                                                                  manager);
    // Set before the game is presented, so that its first cut already goes to the workers.
    game->setExecutor(std::make_shared<platform::ThreadExecutor>());
    game->setBackgroundImage(
        imageNamed(o.device == "ipad" ? "puzzle_background_ipad.jpg" : "puzzle_background.jpg"));
    // The close block sets this through a reference, and the exit status depends on it.
    bool closed = false;
    game->setOnCloseBlock([&] {
        closed = true;
        host->dismissViewControllerAnimated(false);
    });
    host->presentViewController(game, false);
    // The workers' cut and shadows, then the pieces' flight onto the shelf.
    auto settle = [&] {
        // Real threads do not follow the manual clock, so each round first waits for them and then
        // advances 0.1 s to let their results arrive. After 100 rounds, 10 s of clock time, it
        // gives up silently; callers see that from the piece count.
        for (int i = 0; i < 100 && game->piecesOnScreen().size() < QZPuzzleGameViewController::kNumberOfPieces; ++i) {
            loop.waitForBackgroundWork();
            loop.runFor(0.1);
        }
        loop.runFor(0.5);
    };
    settle();
    const std::string firstPath = game->currentPicturePath();
    std::printf("picture %u: %s, %zu pieces on the shelf\n", o.picture, firstPath.c_str(), game->piecesOnScreen().size());

    if (!o.cutOut.empty()) {
        bool ok = true;
        // A separate vector, so sorting leaves the game's own order alone.
        std::vector<std::shared_ptr<QZPuzzlePiece>> pieces = game->unsolvedPieces();
        // Orders the pieces row by row, then left to right. Rows are compared by vertical centre
        // with a tolerance of 1 point: centres 100 and 100.5 count as one row and go by x, while
        // 100 comes before 180 whatever their x.
        std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
            const auto ea = a->endFrame(), eb = b->endFrame();
            return ea.origin.y + ea.size.height / 2 < eb.origin.y + eb.size.height / 2 - 1 ||
                   (std::abs((ea.origin.y + ea.size.height / 2) - (eb.origin.y + eb.size.height / 2)) <= 1 &&
                    ea.origin.x < eb.origin.x);
        });
        // The write stands left of `&& ok`, so a failed piece does not stop the later ones from
        // being written.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            ok = writePng(o.cutOut + platform::format("/cut-%02d.png", static_cast<int>(i)), pieces[i]->originalImage()) && ok;
        // Must happen before play: once the puzzle is solved, this view holds the full picture
        // instead.
        ok = writePng(o.cutOut + "/template.png", game->finalPicture()->image()) && ok;
        const double scale = platform::DeviceProfile::current().scale();
        ok = writePng(o.cutOut + "/darkened.png", QZJigsawCutter::makeDarkenedImage(game->originalImage(), scale)) && ok;
        std::printf("%s: %zu pieces, template.png, darkened.png%s\n", o.cutOut.c_str(), pieces.size(), ok ? "" : " (a write failed)");
    }
    if (!o.shots.empty())
        platform::renderWindowToPng(window, o.shots + "/shelf.png");

    if (o.autoPlay) {
        int drags = 0;
        // The cap ends the run if pieces keep missing; with 16 pieces it allows four drags for
        // each on average.
        while (!game->unsolvedPieces().empty() && drags < 64) {
            auto piece = game->unsolvedPieces().front();
            const platform::Point start = piece->frame().center();
            const platform::Rect end = piece->endFrame();
            // Ends below the slot's centre, allowing for a piece that rides above the finger. A
            // slot 60 high centred at y 130 puts the finger at 130 + 85 / 2 = 172.5.
            const platform::Point finger{end.center().x, end.center().y + (end.size.height + 25) / 2};
            platform::dragAlong(window, {start, {start.x, start.y - 15}, finger}, 0.3);
            // Lets the drop finish before the list of unsolved pieces is read again.
            loop.runFor(0.6);
            ++drags;
            if (drags == 8 && !o.shots.empty())
                platform::renderWindowToPng(window, o.shots + "/mid-play.png");
        }
        // Checked before the reset delay runs out, since the next picture replaces both the pieces
        // and the final image.
        const bool solved = game->unsolvedPieces().empty() && game->finalPicture()->image() == game->originalImage();
        loop.runFor(0.6);
        if (!o.shots.empty())
            platform::renderWindowToPng(window, o.shots + "/solved.png");
        // Four seconds later the next picture is cut and flies in.
        loop.runFor(QZPuzzleGameViewController::kResetDelay);
        settle();
        // A new path alone is not enough: the full set of pieces must be out as well.
        const bool next = game->currentPicturePath() != firstPath &&
                          game->piecesOnScreen().size() == static_cast<std::size_t>(QZPuzzleGameViewController::kNumberOfPieces);
        std::printf("%s pieces %d drags %d next-cycle %s\n", solved ? "solved" : "unsolved", game->piecesSolved(), drags,
                    next ? "ok" : "failed");
    }
    game->closePressed(nullptr);
    // Work still on the threads is finished first, then the loop runs so the close can complete
    // while the captured locals are alive.
    loop.waitForBackgroundWork();
    loop.runFor(0.5);
    platform::Application::shared().setDelegate(nullptr);
    // Reports only whether the game closed; an unsolved puzzle shows in the printed line, not in
    // the status.
    return closed ? 0 : 2;
}
