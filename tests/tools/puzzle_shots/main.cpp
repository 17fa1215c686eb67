// puzzle_shots --out DIR [--mask N] [--unlocked N] [--device iphone|iphone5|ipad] [--retina]
//
// Writes pictures of the puzzle pages and their controls over the gallery's background, one line
// printed per picture: DIR/page-progress.png (picture --unlocked with the parts of --mask),
// DIR/page-complete.png (the picture before it, complete), DIR/page-empty.png (the picture after
// it, nothing revealed), DIR/unlock-popup.png (the unlock question over the page in progress, 3
// toothpastes owned), DIR/button-0.png .. button-4.png (the scene's puzzle button with 0-4 pieces
// done) and DIR/page-control.png (the page counter on the picture in progress). Bad input or a
// failed write: one error line, exit status 2.

#include "character/TuftinCharacterStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZPuzzleButton.h"
#include "minigames/puzzles/QZPuzzleGalleryButton.h"
#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"
#include "minigames/puzzles/QZPuzzleUnlockPopup.h"
#include "minigames/puzzles/QZPuzzleUnlockPopupDelegate.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"
#include "minigames/puzzles/QZWardrobePageControl.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZLabel.h"
#include "shell/foundation/QZUtils.h"
#include "shell/QZViewController.h"
#include "app/TuftinAppDelegate.h"
#include "tests/tools/common/DeviceOption.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <string>

namespace {

struct Options {
    std::string out;
    // The mask has nine bits, one for each part, so it runs to 511. The default 495 is 511 - 16:
    // bit 4 is clear and the others are set, which leaves the picture in progress.
    unsigned mask = 495;
    unsigned unlocked = 0;
    std::string device = "iphone5";
    bool retina = false;
};

// Returns an empty string on success. Values are checked as they are read, so the first bad one
// ends the parsing with its own message; --out is checked last because it may stand anywhere on
// the line.
std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--out", o.out)) {
        } else if (args.option("--mask", value)) {
            if (!platform::testing::parseNumber(value, o.mask) || o.mask > 511)
                return "bad --mask " + value + " (a part mask 0..511)";
        } else if (args.option("--unlocked", value)) {
            if (!platform::testing::parseNumber(value, o.unlocked) || o.unlocked > 64)
                return "bad --unlocked " + value + " (a picture index 0..64)";
        } else if (args.option("--device", o.device)) {
            if (!tools::isDeviceName(o.device))
                return "bad --device " + o.device;
        } else if (args.flag("--retina")) {
            o.retina = true;
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.out.empty())
        return "--out DIR is required";
    return {};
}

// Serves both as the window's root controller and as the delegate that the unlock popup needs. The
// popup is only pictured here and no touch is sent to it, so an unlock has nothing to do.
class Host : public QZViewController, public QZPuzzleUnlockPopupDelegate {
public:
    void onUnlockPuzzlePopupClose(const std::shared_ptr<QZPuzzleUnlockPopup>& popup) override { popup->removeFromSuperview(); }
    void didUnlockPuzzlePopup(const std::shared_ptr<QZPuzzleUnlockPopup>&, unsigned) override {}
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "puzzle_shots: %s\n", problem.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(tools::deviceKind(o.device, o.retina)));
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    if (!platform::FileSystem::createDirectories(o.out)) {
        std::fprintf(stderr, "puzzle_shots: cannot make %s\n", o.out.c_str());
        return 2;
    }
    // Chooses the background picture and every size below; --retina changes the device kind only,
    // not these values.
    const bool tablet = o.device == "ipad";

    // The status and the puzzle manager are given to each other by hand, and the progress comes
    // from the options, not from a saved state.
    auto status = std::make_shared<TuftinCharacterStatus>();
    auto manager = std::make_shared<QZPuzzleManager>();
    manager->setData(status);
    status->setPuzzleManager(manager);
    status->setUnlockedPuzzles(o.unlocked);
    status->setRevealedPuzzleParts(o.mask);
    auto app = TuftinAppDelegate::create();
    app->setCharacterStatus(status);
    // Set before any view is created, and taken back at the end of main, so that the shared
    // application does not keep this delegate beyond the run.
    platform::Application::shared().setDelegate(app);

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto host = std::make_shared<Host>();
    window->setRootViewController(host);
    auto& loop = platform::RunLoop::main();
    // The loop gets a turn before the root view's size is read, because the frames below are
    // worked out from that size.
    loop.runFor(0.1);
    const platform::Size screen = host->view()->bounds().size;
    auto background = platform::ImageView::create(platform::Rect::make(0, 0, screen.width, screen.height));
    background->setImage(imageNamed(tablet ? "puzzle_background_ipad.jpg" : "puzzle_background.jpg"));
    host->view()->addSubview(background);

    // On a phone the page starts at 60 and takes the view's height less 90, but at most 420: a
    // view 480 high gives 390, and one 568 high gives 420. The tablet's frame is fixed.
    const platform::Rect pageFrame = tablet ? platform::Rect::make(0, 120, 768, 860)
                                            : platform::Rect::make(0, 60, 320, std::min(screen.height - 90, 420.0));
    // A failed picture clears this and the run carries on with the rest; the exit status is
    // settled at the end.
    bool ok = true;
    // Renders the whole window, so a picture holds whatever is in the view at that moment. Views
    // have to be added before the call and removed after it.
    auto write = [&](const std::string& name, const std::string& note) {
        const std::string path = o.out + "/" + name;
        if (!platform::renderWindowToPng(window, path)) {
            std::fprintf(stderr, "puzzle_shots: cannot write %s\n", path.c_str());
            ok = false;
            return;
        }
        std::printf("%s: %s\n", path.c_str(), note.c_str());
    };
    // A row of the table below: the file's name, the picture's index counted from 0, and the mask
    // of the parts to show as revealed.
    struct PageShot {
        const char* name;
        unsigned index;
        unsigned mask;
    };
    const unsigned available = manager->availablePuzzlesCount();
    // With --unlocked 3 the rows show pictures 3, 2 and 4. At 0 there is no picture before it, and
    // as the index is unsigned, subtracting would wrap round, so the complete page shows picture 0
    // as well. The empty page stops at the last available picture.
    const PageShot pages[] = {
        {"page-progress.png", o.unlocked, o.mask},
        {"page-complete.png", o.unlocked > 0 ? o.unlocked - 1 : 0, 0x1FF},
        {"page-empty.png", std::min(o.unlocked + 1, available - 1), 0},
    };
    std::shared_ptr<QZPuzzleGalleryPuzzleView> progress;
    for (const PageShot& shot : pages) {
        const std::string path = manager->getPuzzlePath(shot.index).value_or("");
        // The parts come from the row's mask, not from the status, which holds only the mask of
        // the picture in progress. The title counts from 1, so index 0 reads "Picture 1".
        auto page = QZPuzzleGalleryPuzzleView::initWithFrame(pageFrame, path, QZPuzzleManager::partsNumberToArray(shot.mask),
                                                             platform::format("Picture %u", shot.index + 1));
        auto helper = QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status);
        // The helper is asked about the picture's index alone, without the row's mask, so a page
        // drawn complete has to hide its button through its own unlocked() test.
        page->btnUnlock()->setHidden(!helper->canShowUnlockButtonOnPuzzle(shot.index) || page->unlocked());
        host->view()->addSubview(page);
        loop.runFor(0.1);
        // Completeness is asked first, then emptiness; "in progress" is what remains.
        write(shot.name, platform::format("picture %u, mask %u, %s", shot.index, shot.mask,
                                          page->unlocked() ? "complete" : page->isEmpty() ? "empty" : "in progress"));
        // The page in progress stays in the view, because the popup and the page counter are
        // pictured over it. A page that does not match is removed once it has been written.
        if (shot.index == o.unlocked && shot.mask == o.mask)
            progress = page;
        else
            page->removeFromSuperview();
    }

    auto helper = QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status);
    auto popup = helper->createPopupWithDelegate(host, "gallery");
    host->view()->addSubview(popup);
    loop.runFor(0.1);
    // The note is the question read from the popup's own label, so the printed line shows the text
    // in the picture.
    write("unlock-popup.png", "\"" + popup->questionLabel()->text() + "\"");
    popup->removeFromSuperview();

    // On a phone the counter starts 70 above the bottom and is 60 high, which leaves 10 below it;
    // on the tablet its 140 reach the bottom edge.
    auto control = QZWardrobePageControl::initWithFrame(
        platform::Rect::make(0, screen.height - (tablet ? 140 : 70), screen.width, tablet ? 140 : 60), available, {});
    control->setEnableCirclePaging(true);
    // The control counts pages from 0, while the printed note adds 1.
    control->setPageNumber(static_cast<int>(o.unlocked));
    host->view()->addSubview(control);
    loop.runFor(0.1);
    write("page-control.png", "page " + std::to_string(o.unlocked + 1) + " of " + std::to_string(available));
    control->removeFromSuperview();
    if (progress)
        progress->removeFromSuperview();

    // The button is square and sits in the top right corner: on a phone 320 wide its left edge is
    // at 260.
    const double side = tablet ? 120 : 60;
    auto button = QZPuzzleButton::puzzleButtonWithPartCount(4);
    button->setFrame(platform::Rect::make(screen.width - side, 0, side, side));
    host->view()->addSubview(button);
    // One button goes through all five states. The loop runs after each change so that the button
    // can update before it is captured.
    for (unsigned done = 0; done <= 4; ++done) {
        button->setOpenedPuzzles(done);
        loop.runFor(0.1);
        const std::string path = o.out + "/button-" + std::to_string(done) + ".png";
        // Captures the button's view instead of the window, so the picture has the button's size.
        auto picture = QZUtils::getScreenshotOfView(*button);
        if (!picture || !platform::FileSystem::writeFileAtomically(path, picture->encodePng())) {
            std::fprintf(stderr, "puzzle_shots: cannot write %s\n", path.c_str());
            ok = false;
            // Goes on with the next state, so one failed file does not cost the remaining
            // pictures.
            continue;
        }
        std::printf("%s: %u of 4 pieces done\n", path.c_str(), done);
    }
    platform::Application::shared().setDelegate(nullptr);
    return ok ? 0 : 2;
}
