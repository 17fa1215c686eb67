// gallery_run --home H [--device iphone|iphone5|ipad] [--retina] [--unlocked N] [--mask M] [--seen P]
//             [--reveal] [--seed S] [--shots DIR]
//
// Opens the puzzle gallery as the scene opens it, over a character status in home H with N
// completed pictures, part mask M of the picture in progress and page P last seen, on the manual
// clock. With --reveal the first appearance reveals parts (as after the day's care tasks). Then it
// presses the forward arrow twice and the back arrow once, opens the jigsaw with PLAY on the last
// completed picture, and closes the jigsaw, which closes the gallery (without a completed picture
// the close button closes it). It prints the first page, the parts revealed and whether the
// picture completed, the pages visited, the jigsaw opened and closed, the analytics of the close
// and the saved page seen. --shots writes a PNG per step: 1-first.png, 2-revealed.png (with
// --reveal), 3-arrows.png, 4-jigsaw.png and 5-closed.png. The analytics log is H/analytics.jsonl.
// Bad input: one line, exit status 2.

#include "character/TuftinCharacterStatus.h"
#include "minigames/QZPuzzleData.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZPuzzleGalleryButton.h"
#include "minigames/puzzles/QZPuzzleGallerySharingFactory.h"
#include "minigames/puzzles/QZPuzzleGalleryViewController.h"
#include "minigames/puzzles/QZPuzzleGameViewController.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"
#include "minigames/puzzles/QZWardrobePageControl.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZBiggerButton.h"
#include "shell/QZViewController.h"
#include "app/TuftinAppDelegate.h"
#include "tests/tools/common/DeviceOption.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Drives the gallery through its own controls in one straight pass. parse() fills Options, main()
// installs the platform services, writes a character status and presents the gallery, then sends
// touch-down events to its buttons. Between steps it runs the main loop so that timed work can
// proceed before the state is printed. One status object goes to the gallery's helper, its puzzle
// manager and the app delegate, so later reads of it show what the gallery changed. The exit
// status is 0 only if the gallery's close block ran.
struct Options {
    std::string home;
    std::string device = "iphone5";
    bool retina = false;
    unsigned unlocked = 0;
    unsigned mask = 0;
    unsigned seen = 0;
    bool reveal = false;
    std::uint64_t seed = 1;
    std::string shots;
};

// Bounds two different ranges: a count of completed pictures may equal 65, while a zero-based page
// must stay below it, hence the > for --unlocked and the >= for --seen.
constexpr unsigned kPictures = 65;

// Returns an empty string on success, otherwise the message without the tool name, which main()
// adds. It stops at the first bad argument, and options read before that are already stored in o.
std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        // The empty body is complete, because option() has already stored the value in o.home when
        // it returns true. --shots works the same way.
        if (args.option("--home", o.home)) {
        } else if (args.option("--device", o.device)) {
            // Checked here because main() turns the name into a device kind and later compares it
            // as text to choose the background.
            if (!tools::isDeviceName(o.device))
                return "bad --device " + o.device + " (iphone, iphone5 or ipad)";
        } else if (args.flag("--retina")) {
            o.retina = true;
        } else if (args.option("--unlocked", value)) {
            if (!platform::testing::parseNumber(value, o.unlocked) || o.unlocked > kPictures)
                return "bad --unlocked " + value + " (completed pictures 0..65)";
        } else if (args.option("--mask", value)) {
            // 0x1FF is 511, nine set bits, one for each part: 511 is accepted and 512 is refused.
            if (!platform::testing::parseNumber(value, o.mask) || o.mask > 0x1FF)
                return "bad --mask " + value + " (a part mask 0..511)";
        } else if (args.option("--seen", value)) {
            if (!platform::testing::parseNumber(value, o.seen) || o.seen >= kPictures)
                return "bad --seen " + value + " (a page 0..64)";
        } else if (args.flag("--reveal")) {
            o.reveal = true;
        } else if (args.option("--seed", value)) {
            if (!platform::testing::parseNumber(value, o.seed))
                return "bad --seed " + value;
        } else if (args.option("--shots", o.shots)) {
        } else {
            return "unexpected argument " + args.current();
        }
    }
    // Tested after the loop, so an unknown argument is reported ahead of a missing --home.
    if (o.home.empty())
        return "usage: gallery_run --home H [--device iphone|iphone5|ipad] [--retina] [--unlocked N] [--mask M] "
               "[--seen P] [--reveal] [--seed S] [--shots DIR]";
    return {};
}

// Three hex digits are enough for the nine bits and keep the masks aligned: 5 gives 0x005 and 511
// gives 0x1ff.
std::string maskText(unsigned mask) {
    return platform::format("0x%03x", mask);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "gallery_run: %s\n", problem.c_str());
        return 2;
    }
    // The error_code form reports a failure instead of throwing. The code itself is not read,
    // since the directory test below decides, and that also covers a path that exists as a plain
    // file.
    std::error_code made;
    std::filesystem::create_directories(o.home, made);
    if (!o.shots.empty())
        std::filesystem::create_directories(o.shots, made);
    if (!std::filesystem::is_directory(o.home) || (!o.shots.empty() && !std::filesystem::is_directory(o.shots))) {
        // If the home is a directory, the test above can only have failed on the shots path, so
        // that is the one named.
        std::fprintf(stderr, "gallery_run: cannot make %s\n", (std::filesystem::is_directory(o.home) ? o.shots : o.home).c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    // Declared ahead of the status, window and gallery, so it is destroyed after them and they
    // live wholly under the manual clock.
    platform::ManualClockScope clock;
    // The home has to be set before loadStatus() and saveStatus() below, which work on the status
    // kept in it.
    platform::Sandbox::setHome(o.home);
    platform::Keychain::setDirectory(o.home + "/.keychain");
    // Background work runs on real threads, which advancing the manual clock does not wait for.
    // That is why waitForBackgroundWork() is called further down.
    platform::Executor::setShared(std::make_shared<platform::ThreadExecutor>());
    // The seed defaults to 1, so runs without --seed start from the same random sequence.
    platform::Random::setShared(std::make_shared<platform::DefaultRandom>(o.seed));
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(tools::deviceKind(o.device, o.retina)));
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));
    platform::Services::install<platform::AnalyticsService>(std::make_shared<platform::AnalyticsSimulator>());

    auto status = TuftinCharacterStatus::loadStatus();
    // These three values are set even when their options are absent, so a second run on the same
    // home starts from the options or their zeros and not from where the last run ended. Other
    // fields stay as loaded.
    status->setUnlockedPuzzles(o.unlocked);
    status->setRevealedPuzzleParts(o.mask);
    status->setLastPageSeen(o.seen);
    TuftinCharacterStatus::saveStatus(status);
    auto app = TuftinAppDelegate::create();
    // The delegate gets the same object the gallery works on, not a second load, so both see one
    // state.
    app->setCharacterStatus(status);
    platform::Application::shared().setDelegate(app);

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto host = QZViewController::create();
    window->setRootViewController(host);
    auto& loop = platform::RunLoop::main();
    loop.runFor(0.1);
    // Does nothing without --shots. A failed write is printed but leaves the exit status alone.
    auto shot = [&](const char* name) {
        if (!o.shots.empty() && !platform::renderWindowToPng(window, o.shots + "/" + name))
            std::printf("could not write %s\n", name);
    };

    // Made as the scene makes it.
    auto gallery = QZPuzzleGalleryViewController::create();
    gallery->setPuzzleManager(status->puzzleManager());
    gallery->setPuzzleGallerySharingFactory(QZPuzzleGallerySharingFactory::create());
    gallery->setPuzzleUnlockHelper(QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status));
    gallery->setMaxInstructionsVideoTimePassed(30);
    const bool tablet = o.device == "ipad";
    gallery->setBackgroundImage(imageNamed(tablet ? "puzzle_background_ipad.jpg"
                                                  : o.device == "iphone5" ? "puzzle_background-568h.jpg"
                                                                          : "puzzle_background.jpg"));
    // Has to be set before the gallery is presented, since it takes effect on the first
    // appearance.
    gallery->setRevealNewPuzzlePartsOnFirstAppear(o.reveal);
    bool closed = false;
    // The host does the dismissing, and closed is what the exit status rests on. The block
    // captures locals by reference, so they must outlive the gallery, which is released near the
    // end of main().
    gallery->setOnCloseBlock([&] {
        closed = true;
        host->dismissViewControllerAnimated(true);
    });
    // Has three states: empty while the reveal block has not run, then "yes" or "no" for whether
    // the picture was completed.
    std::string revealed;
    gallery->setBeforePuzzlePartsRevealBlock([&](const std::shared_ptr<QZPuzzleGalleryViewController>&, bool completed) {
        revealed = completed ? "yes" : "no";
    });
    const unsigned maskBefore = o.mask;
    host->presentViewController(gallery, true);
    loop.runFor(0.5);
    // Pages count from 0 inside and 1 is added only here: page 4 prints as "first page 5", yet as
    // 4 in the arrows line. The last page seen is printed from 0 as well.
    std::printf("first page %u of %u (%u completed, last seen %u)\n", gallery->currentPage() + 1,
                gallery->numberOfPages(), o.unlocked, o.seen);
    shot("1-first.png");

    if (o.reveal) {
        if (revealed.empty()) {
            std::printf("revealed nothing: no picture in progress; close %s\n",
                        gallery->btnClose()->isHidden() ? "hidden" : "shown");
        } else {
            // The count of completed pictures is also the zero-based index of the one in progress:
            // with 3 completed, pictures 0 to 2 are done and the parts belong to picture 3.
            std::printf("revealed %u parts of picture %u: mask %s -> %s, picture completed %s\n",
                        gallery->revealedOnAppear(), o.unlocked, maskText(maskBefore).c_str(),
                        maskText(status->revealedPuzzleParts()).c_str(), revealed.c_str());
        }
        loop.runFor(3);
        shot("2-revealed.png");
    }

    std::string visited = std::to_string(gallery->currentPage());
    // Reads the page back from the gallery after each press instead of working it out, so a press
    // that moves nothing shows the same number twice. Starting at page 4, three presses that all
    // move give "4 -> 5 -> 6 -> 5".
    auto press = [&](const std::shared_ptr<QZBiggerButton>& arrow) {
        arrow->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        loop.runFor(0.5);
        visited += " -> " + std::to_string(gallery->currentPage());
    };
    press(gallery->pageCounter()->btnForward());
    press(gallery->pageCounter()->btnForward());
    press(gallery->pageCounter()->btnBack());
    std::printf("arrows forward, forward, back: pages %s (%zu page views loaded)\n", visited.c_str(),
                gallery->loadedPages().size());
    shot("3-arrows.png");

    // Taken from the status and not from o.unlocked, because a reveal may have completed another
    // picture. The test for zero also protects the unsigned completed - 1, which would wrap round.
    const unsigned completed = status->unlockedPuzzles();
    if (completed > 0) {
        gallery->changePageManually(completed - 1, false);
        loop.runFor(0.1);
        auto page = gallery->puzzleView(gallery->currentPage());
        page->btnGame()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        loop.runFor(0.6);
        // The cast gives null both when nothing was presented and when some other controller was,
        // and either ends the run with status 1.
        auto game = std::dynamic_pointer_cast<QZPuzzleGameViewController>(gallery->presentedViewController());
        if (!game) {
            std::printf("jigsaw did not open\n");
            return 1;
        }
        // Pieces need both background work and main loop time, so each round gives them both. The
        // limit is 100 rounds of 0.1, or 10 seconds on the manual clock. If it runs out, the run
        // goes on and the line below prints the real count.
        for (int i = 0; i < 100 && game->piecesOnScreen().size() < QZPuzzleGameViewController::kNumberOfPieces; ++i) {
            loop.waitForBackgroundWork();
            loop.runFor(0.1);
        }
        loop.runFor(1);
        std::printf("jigsaw opened on picture %u: %zu pieces on the shelf\n", game->currentPage(),
                    game->piecesOnScreen().size());
        shot("4-jigsaw.png");
        game->closeButton()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        loop.waitForBackgroundWork();
        loop.runFor(1);
        std::printf("jigsaw closed; gallery %s\n", closed ? "closed with it" : "still open (rate prompt)");
    } else {
        gallery->btnClose()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        loop.runFor(1);
        std::printf("no completed picture to play; close button: gallery %s\n", closed ? "closed" : "still open");
    }
    shot("5-closed.png");

    // Prints just these two kinds of event, each with its arguments as JSON on one line, and skips
    // the rest of the log.
    for (const auto& event : platform::testing::loggedEvents(o.home))
        if (event.name == "PuzzleGameSession" || event.name == "PuzzleGame")
            std::printf("analytics %s %s\n", event.name.c_str(),
                        platform::Json::serialize(platform::Value(event.args)).c_str());
    // Loaded afresh from the home instead of read from status, so it shows what was really saved
    // and not what is only in memory.
    const unsigned saved = TuftinCharacterStatus::loadStatus()->lastPageSeen();
    std::printf("saved lastPageSeen %u\n", saved);
    // The gallery goes first, then pending work gets a chance to finish while the delegate is
    // still in place.
    gallery.reset();
    loop.waitForBackgroundWork();
    loop.runFor(0.5);
    platform::Application::shared().setDelegate(nullptr);
    return closed ? 0 : 1;
}
