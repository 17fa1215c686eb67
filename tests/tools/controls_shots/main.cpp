// controls_shots OUT_DIR [--bundle DIR] [--kitten iphone5|ipad]
//
// Writes pictures of the scene's controls over a plain scene, one per line printed:
// OUT_DIR/buttons-phone-568.png and OUT_DIR/buttons-tablet.png (record, info and gallery buttons
// as the scene lays them out after its build) and OUT_DIR/countdown-phone-568.png (a recording
// five seconds before its limit: the count-down plate out, showing "5"). Then the kitten's scene,
// each device in a process of its own (--kitten) from a home prepared as the first start does:
// OUT_DIR/kitten-phone-568.png and OUT_DIR/kitten-tablet.png (two care lights on, the toothpaste
// count on the store button, a rewarded video ready) and OUT_DIR/childmode-overlay-phone-568.png
// (the child-mode toothpaste overlay). New pictures are one more entry in a table of shots. Bad
// input, a failed preparation or a failed write: one error line, exit status 2.

#include "character/MirrowViewController.h"
#include "character/TuftinCharacterStatus.h"
#include "scene/SceneGlobals.h"
#include "scene/controller/VessioViewController.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/gallery/MediaList.h"
#include "sharing/RecordingAnimation.h"
#include "sharing/SharingGlobals.h"
#include "tests/tools/common/StartupPreparation.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "app/TuftinAppDelegate.h"
#include "app/hosts/TuftinSceneHost.h"

#include "platform/ads/AdSimulator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Two kinds of run share this program. The parent draws the plain-scene shots itself, resetting
// the shared UI, scene, sharing and audio state before each one, then starts the program again
// with --kitten for each device. Both follow the same order: set the device profile, make a
// window, install the scene, let the main run loop run, bring the scene to a state with a stage
// function, then render. Stages change the scene and answer just a note for the printed line. A
// failed picture makes the exit status 2 while the remaining pictures are still tried.
int fail(const std::string& message) {
    std::fprintf(stderr, "controls_shots: %s\n", message.c_str());
    return 2;
}

// Brings the built scene to the state a picture shows; answers a note for the printed line.
using Stage = std::function<std::string(VessioViewController&)>;

// The name is both the file's stem and the first word of the printed line, so two entries with the
// same name would overwrite each other's picture.
struct Shot {
    const char* name;
    platform::DeviceProfile::Kind kind;
    Stage stage;
};

// Leaves the scene alone: writeShot has already run the loop for half a second after making it the
// root, and that layout is the picture.
std::string buttonsAsBuilt(VessioViewController&) {
    return "controls shown";
}

// Runs the loop for the recording's limit less five seconds, so a limit of 60 would mean 55
// seconds of loop time. The label's text goes into the note, which lets the printed line show what
// the plate reads.
std::string countDownAtFive(VessioViewController& scene) {
    auto recording = AnimRecording::sharedRecording();
    // The animation wraps the same shared recording whose limit is read below, and it is in place
    // before the toggle starts recording.
    scene.setRecAnimation(RecordingAnimation::initWithRecording(recording));
    scene.toggleRecording();
    platform::RunLoop::main().runFor(recording->maxRecordingTime() - 5);
    return "label " + scene.countDownLabel()->text();
}

bool writeShot(const Shot& shot, const std::string& outDir, std::string& line) {
    // The shots share one process, so what the previous one left in globals is dropped before the
    // new profile and scene are set up.
    platform::resetUiStateForTesting();
    SceneGlobals::resetForTesting();
    SharingGlobals::resetForTesting();
    platform::AudioSystem::resetForTesting();
    // Must come before the window and the scene are created, because they are laid out for the
    // current device.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(shot.kind));
    auto& defaults = platform::UserDefaults::standard();
    // Marks the recording permission and child-mode questions as already dealt with, so that
    // neither prompt covers the controls.
    defaults.setBool(VessioViewController::kRecPermPromptKey, true);
    defaults.setBool(VessioViewController::kDidAskForChildModeKey, true);
    // One video in the gallery's lists, so the scene offers its gallery button.
    MediaList::sharedMediaList()->updateListWithJson(platform::Value(platform::Dictionary{
        {"topList", platform::Array{platform::Dictionary{{"title", "A kitten sings"},
                                                         {"thumbnailUrl", "http://127.0.0.1:9/thumb/k1.jpg"},
                                                         {"videoId", "k1"},
                                                         {"videoUrl", "http://127.0.0.1:9/watch?v=k1"}}}}}));

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto scene = VessioViewController::create();
    window->setRootViewController(scene);
    platform::RunLoop::main().runFor(0.5);
    const std::string note = shot.stage(*scene);

    const std::string path = outDir + "/" + shot.name + ".png";
    // The result is kept instead of returned at once, so the teardown below also runs after a
    // failed write.
    const bool written = platform::renderWindowToPng(window, path);
    const auto size = scene->view()->bounds().size;
    line = platform::format("%s %s %gx%g points, %s", shot.name, path, size.width, size.height, note);
    // Stop the animations, take the scene off the window, then drain the loop: work the scene
    // queued runs now and not after the next shot has reset the globals.
    scene->pauseAnimations();
    window->setRootViewController(nullptr);
    platform::RunLoop::main().runUntilIdle();
    return written;
}

// The kitten as the user sees it after a shower and a toothbrushing, with 5 toothpastes.
std::string kittenWithLightsAndCounts(MirrowViewController& scene, TuftinCharacterStatus& status) {
    status.setDidTuftinShower(true);
    status.setDidTuftinWashTeeth(true);
    // Adds the difference, so the count ends at 5 whatever it was: a count of 3 is given 2, a
    // count of 8 is given -3.
    status.addToothpastes(5 - status.toothpasteCount());
    scene.toggleAllControls(true);
    return "shower and toothbrush lit, count 5";
}

// Runs after kittenWithLightsAndCounts on the same scene and status, so it finds 5 toothpastes and
// brings them to 0 by adding -5.
std::string childModeOverlay(MirrowViewController& scene, TuftinCharacterStatus& status) {
    QZSettingsController::settingChildMode()->setValue(true);
    status.addToothpastes(-status.toothpasteCount());
    scene.toggleAllControls(true);
    scene.showChildModeTutorial();
    // Runs a tenth of a second past the fade-in, so the overlay is drawn complete and not half
    // transparent.
    platform::RunLoop::main().runFor(MirrowViewController::kTutorialFadeIn + 0.1);
    return "overlay shown";
}

using KittenStage = std::function<std::string(MirrowViewController&, TuftinCharacterStatus&)>;

// The body of a --kitten process. A setup step that fails returns 2 at once; when the scene is up,
// a failed picture is just recorded in the result, so the later shot and the teardown still
// happen.
int runKitten(const std::string& outDir, const std::string& device) {
    using K = platform::DeviceProfile::Kind;
    const bool tablet = device == "ipad";
    if (!tablet && device != "iphone5")
        return fail("unknown device " + device + " (iphone5 or ipad)");
    // Set before the window and the preparation, so that both see the device named on the command
    // line.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(tablet ? K::Pad : K::RetinaPhone4Inch));
    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    if (!tools::prepareStartupResources(window))
        return fail("the preparation did not finish");
    std::shared_ptr<platform::VirtualAudioDevice> audio;
    // Here 0 means success, and the opened device comes back through audio.
    if (platform::VirtualAudioDevice::open({}, audio) != 0)
        return fail("cannot open the audio device");
    platform::AudioSystem::setDevice(audio);
    auto ads = std::make_shared<platform::AdSimulator>();
    // The simulator is made ready and installed before the scene exists, so the scene can find a
    // video available from the moment it is built.
    ads->setReady(platform::AdKind::rewardedVideo, true);
    platform::Services::install<platform::AdService>(ads);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(VessioViewController::kRecPermPromptKey, true);
    defaults.setBool(VessioViewController::kDidAskForChildModeKey, true);
    // One status object is shared by the application delegate and the stages below, so a change
    // made by a stage is seen by code that reaches the status through the delegate.
    auto status = TuftinCharacterStatus::loadStatus();
    auto delegate = TuftinAppDelegate::create();
    delegate->setCharacterStatus(status);
    platform::Application::shared().setDelegate(delegate);
    auto scene = VessioViewController::create<MirrowViewController>();
    scene->setAppRecordSampleRate();
    window->setRootViewController(scene);
    platform::RunLoop::main().runFor(1);

    struct KittenShot {
        std::string name;
        KittenStage stage;
    };
    // The order counts: the stages act on one scene and one status, and the overlay picture builds
    // on what the first stage left. The tablet run has the first shot alone.
    std::vector<KittenShot> shots = {
        {tablet ? "kitten-tablet" : "kitten-phone-568", kittenWithLightsAndCounts}};
    if (!tablet)
        shots.push_back({"childmode-overlay-phone-568", childModeOverlay});
    int result = 0;
    for (const auto& shot : shots) {
        const std::string note = shot.stage(*scene, *status);
        // Gives the changes made by the stage half a second of loop time to settle before the
        // picture is taken.
        platform::RunLoop::main().runFor(0.5);
        const std::string path = outDir + "/" + shot.name + ".png";
        if (!platform::renderWindowToPng(window, path)) {
            result = fail("cannot write the " + shot.name + " picture");
            continue;
        }
        const auto size = scene->view()->bounds().size;
        std::printf("%s\n",
                    platform::format("%s %s %gx%g points, %s", shot.name, path, size.width, size.height, note)
                        .c_str());
    }
    scene->pauseAnimations();
    // Drained before the audio device is closed and removed, so work still queued by the scene
    // runs while the device is there.
    platform::RunLoop::main().runUntilIdle();
    audio->close();
    platform::AudioSystem::setDevice(nullptr);
    return result;
}

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::string bundle = TUFTIN_BUNDLE_DIR;
    std::string kitten;
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (args.option("--bundle", bundle) || args.option("--kitten", kitten))
            continue;
        // One bare word is taken as the output folder. An empty word, an unknown option or a
        // second bare word ends the run.
        if (args.current().empty() || args.current()[0] == '-' || !outDir.empty())
            return fail("unexpected argument " + args.current() + " (usage: OUT_DIR [--bundle DIR])");
        outDir = args.current();
    }
    if (outDir.empty())
        return fail("no output folder (usage: OUT_DIR [--bundle DIR])");
    // create_directories also answers false when the folder already exists, so false counts as a
    // failure only when the error is set as well.
    if (std::error_code error; !std::filesystem::create_directories(outDir, error) && error)
        return fail("cannot make " + outDir + ": " + error.message());

    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    // Keeps the defaults and files of the run out of the user's own home. A --kitten process
    // passes here too and gets a home of its own.
    platform::testing::TemporaryHome home;
    platform::Bundle::setMainPath(bundle);
    TuftinSceneHost::install();
    if (!kitten.empty())
        return runKitten(outDir, kitten);

    using K = platform::DeviceProfile::Kind;
    const Shot shots[] = {
        {"buttons-phone-568", K::RetinaPhone4Inch, buttonsAsBuilt},
        {"buttons-tablet", K::RetinaPad, buttonsAsBuilt},
        {"countdown-phone-568", K::RetinaPhone4Inch, countDownAtFive},
    };
    int status = 0;
    for (const auto& shot : shots) {
        std::string line;
        if (!writeShot(shot, outDir, line)) {
            status = fail(std::string("cannot write the ") + shot.name + " picture");
            continue;
        }
        std::printf("%s\n", line.c_str());
    }
    platform::resetUiStateForTesting();
    SceneGlobals::resetForTesting();
    SharingGlobals::resetForTesting();
    platform::AudioSystem::resetForTesting();
    platform::DeviceProfile::resetCurrent();
    // The kitten starts from a fresh platform: one process per device.
    for (const char* device : {"iphone5", "ipad"}) {
        // For the tablet this gives, for example, './controls_shots' 'out' --bundle 'b' --kitten
        // ipad. The --kitten option sends the new process into runKitten, so it never reaches this
        // loop and starts no further processes.
        const std::string command = shellQuoted(argv[0]) + " " + shellQuoted(outDir) + " --bundle " +
                                    shellQuoted(bundle) + " --kitten " + device;
        // Writes out the parent's buffered lines before the child prints to the same output;
        // otherwise they could appear after the child's when the output is a file or a pipe.
        std::fflush(stdout);
        // Nonzero covers a child that exits with 2 as well as one that could not be run. The loop
        // goes on to the other device either way.
        if (std::system(command.c_str()) != 0)
            status = fail(std::string("the kitten's ") + device + " pictures failed");
    }
    return status;
}
