// daily_shots OUT_DIR [--bundle DIR]
//
// Writes pictures of the reward bubble "+5 FREE" as the character status shows it after five free
// toothpastes, over the kitten's first talk frame (a plain background when the bundle's
// animation archive cannot be read): OUT_DIR/bubble-phone-568.png on the 4-inch retina phone and
// OUT_DIR/bubble-tablet.png on the retina tablet. Prints one line per picture. Bad input or a
// failed write: one error line, exit status 2.

#include "character/TuftinCharacterStatus.h"
#include "character/TuftinRewardAchivementBubble.h"
#include "scene/RewardsBubbleHost.h"
#include "store/purchase/PurchasePack.h"
#include "store/StoreGlobals.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Archive7z.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiState.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Process-wide pieces (clock, home, bundle path, purchase packs) are set up once in main, and
// writeShot then draws each entry of the table. A shot resets the UI state, sets the device and
// puts a bare controller in a window, with a background frame if one could be extracted. It then
// takes a new character status through a purchase, and the check for pending rewards puts the
// bubble on that controller just before the window is rendered. A failed picture makes the exit
// status 2, and the next one is still drawn.
int fail(const std::string& message) {
    std::fprintf(stderr, "daily_shots: %s\n", message.c_str());
    return 2;
}

// The least the status needs to show a bubble: a view controller that also answers as a
// RewardsBubbleHost.
class SceneStandIn : public platform::ViewController, public RewardsBubbleHost {
public:
    // Reports the view as visible, so the reward is not held back for a hidden screen.
    std::optional<bool> isViewVisibleForRewards() override { return true; }
};

// The first frame of the talk animation from the device's animation archive, or nothing.
std::shared_ptr<platform::Image> talkFrameZero(const std::string& archiveName, double scale,
                                               const std::string& scratch) {
    // A missing archive, one that cannot be opened and one without the frame all end in null,
    // which writeShot takes as the plain background.
    const auto path = platform::Bundle::main().pathForResource(archiveName, "");
    auto archive = path ? platform::Archive7z::open(*path) : nullptr;
    if (!archive)
        return nullptr;
    platform::Archive7z::Entry entry;
    while (archive->nextEntry(entry)) {
        if (entry.kind != platform::Archive7z::EntryKind::File || !entry.name)
            continue;
        const std::filesystem::path name(*entry.name);
        // Accepts a file directly inside a tuftinTalkD folder whose stem has no character but 0:
        // tuftinTalkD/0000.png passes, tuftinTalkD/0001.png does not because of its 1.
        if (name.parent_path().filename() != "tuftinTalkD" ||
            name.stem().string().find_first_not_of('0') != std::string::npos)
            continue;
        // Keeps the entry's own extension on the scratch copy. The rest of the name is fixed, so a
        // later shot's frame replaces an earlier one of the same type.
        const std::string out = scratch + "/frame" + name.extension().string();
        if (archive->extractEntry(out) != platform::Archive7z::Status::Ok)
            return nullptr;
        return platform::Image::fromFile(out, scale);
    }
    return nullptr;
}

struct Shot {
    const char* name;
    platform::DeviceProfile::Kind kind;
    const char* archive;
    // Pixels per point for the loaded frame: at 2, an image 1136 pixels high measures 568 points.
    double frameScale;
};

// The line is filled only after a successful write; on false the caller prints its error instead.
bool writeShot(const Shot& shot, const std::string& outDir, const std::string& scratch, std::string& line) {
    platform::resetUiStateForTesting();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(shot.kind));
    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto scene = std::make_shared<SceneStandIn>();
    window->setRootViewController(scene);
    const auto view = scene->view();
    view->setBackgroundColor(platform::Color::rgb255(236, 222, 200));
    const auto frame = talkFrameZero(shot.archive, shot.frameScale, scratch);
    if (frame) {
        auto background = platform::ImageView::createWithImage(frame);
        // Keeps the frame's proportions and covers the whole view, cropping what does not fit, so
        // no strip of the plain colour shows at the edges.
        background->setContentMode(platform::ContentMode::scaleAspectFill);
        background->setFrame(view->bounds());
        view->addSubview(background);
    }

    auto status = TuftinCharacterStatus::newStatus();
    // The bubble is raised through the purchase path and not built by hand: the status is told
    // that a pack of five toothpastes was bought, which leaves a reward waiting.
    auto pack = PurchasePack::packWithId("newsletter", PurchasePackTypeNewsletter, 0);
    pack->addItem("toothpaste", 5);
    status->didPurchasePack(pack);
    // Permission comes before the check, because the check is what shows the waiting reward on the
    // controller.
    status->setCanShowRewardsBubble(true);
    status->checkForPendingRewardsToShowInViewController(scene);

    const std::string path = outDir + "/bubble-" + shot.name + ".png";
    if (!platform::renderWindowToPng(window, path))
        return false;
    const auto size = view->bounds().size;
    line = platform::format("%s %s %gx%g points, %s background", shot.name, path, size.width, size.height,
                            frame ? "talk frame 0" : "plain");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::string bundle = TUFTIN_BUNDLE_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A --bundle with no word after it fails this test and ends in the error branch, as do
        // unknown options, empty words and a second folder.
        if (a == "--bundle" && i + 1 < argc)
            bundle = argv[++i];
        else if (!a.empty() && a[0] != '-' && outDir.empty())
            outDir = a;
        else
            return fail("unexpected argument " + a + " (usage: OUT_DIR [--bundle DIR])");
    }
    if (outDir.empty())
        return fail("no output folder (usage: OUT_DIR [--bundle DIR])");
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error)
        return fail("cannot make " + outDir + ": " + error.message());

    platform::Log::setWritesToStandardError(false);
    // The clock, the home and the scratch folder last until main returns, so they outlive every
    // shot.
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    platform::testing::ScratchFolder scratch;
    platform::Bundle::setMainPath(bundle);
    // Set before the first shot, so the shared packs are in place when a status handles its
    // purchase.
    PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());

    // The tablet's frames load at scale 1 although its profile is retina. The background is sized
    // to the view, so the scale changes the image's own size in points and not the area it covers.
    const Shot shots[] = {
        {"phone-568", platform::DeviceProfile::Kind::RetinaPhone4Inch, "AnimationsTuftin.7z", 2},
        {"tablet", platform::DeviceProfile::Kind::RetinaPad, "AnimationsTuftinIpad.7z", 1},
    };
    int status = 0;
    for (const auto& shot : shots) {
        std::string line;
        if (!writeShot(shot, outDir, scratch.path().string(), line)) {
            status = fail(std::string("cannot write the ") + shot.name + " picture");
            continue;
        }
        std::printf("%s\n", line.c_str());
    }
    platform::resetUiStateForTesting();
    StoreGlobals::resetForTesting();
    platform::DeviceProfile::resetCurrent();
    return status;
}
