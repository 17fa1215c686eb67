// controls_shots OUT_DIR [--bundle DIR]
//
// Writes pictures of the scene's controls over a plain scene, one per line printed:
// OUT_DIR/buttons-phone-568.png and OUT_DIR/buttons-tablet.png (record, info and gallery buttons
// as the scene lays them out after its build) and OUT_DIR/countdown-phone-568.png (a recording
// five seconds before its limit: the count-down plate out, showing "5"). New pictures are one
// more entry in the table of shots. Bad input or a failed write: one error line, exit status 2.

#include "scene/SceneGlobals.h"
#include "scene/VessioViewController.h"
#include "sharing/AnimRecording.h"
#include "sharing/MediaList.h"
#include "sharing/RecordingAnimation.h"
#include "sharing/SharingGlobals.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "controls_shots: %s\n", message.c_str());
    return 2;
}

// Brings the built scene to the state a picture shows; answers a note for the printed line.
using Stage = std::function<std::string(VessioViewController&)>;

struct Shot {
    const char* name;
    platform::DeviceProfile::Kind kind;
    Stage stage;
};

std::string buttonsAsBuilt(VessioViewController&) {
    return "controls shown";
}

std::string countDownAtFive(VessioViewController& scene) {
    auto recording = AnimRecording::sharedRecording();
    scene.setRecAnimation(RecordingAnimation::initWithRecording(recording));
    scene.toggleRecording();
    platform::RunLoop::main().runFor(recording->maxRecordingTime() - 5);
    return "label " + scene.countDownLabel()->text();
}

bool writeShot(const Shot& shot, const std::string& outDir, std::string& line) {
    platform::resetUiStateForTesting();
    SceneGlobals::resetForTesting();
    SharingGlobals::resetForTesting();
    platform::AudioSystem::resetForTesting();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(shot.kind));
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(VessioViewController::kRecPermPromptKey, true);
    defaults.setBool(VessioViewController::kDidAskForChildModeKey, true);
    MediaList::sharedMediaList()->setDataReady(true);

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto scene = VessioViewController::create();
    window->setRootViewController(scene);
    platform::RunLoop::main().runFor(0.5);
    const std::string note = shot.stage(*scene);

    const std::string path = outDir + "/" + shot.name + ".png";
    const bool written = platform::renderWindowToPng(window, path);
    const auto size = scene->view()->bounds().size;
    line = platform::format("%s %s %gx%g points, %s", shot.name, path, size.width, size.height, note);
    scene->pauseAnimations();
    window->setRootViewController(nullptr);
    platform::RunLoop::main().runUntilIdle();
    return written;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::string bundle = TUFTIN_BUNDLE_DIR;
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (args.option("--bundle", bundle))
            continue;
        if (args.current().empty() || args.current()[0] == '-' || !outDir.empty())
            return fail("unexpected argument " + args.current() + " (usage: OUT_DIR [--bundle DIR])");
        outDir = args.current();
    }
    if (outDir.empty())
        return fail("no output folder (usage: OUT_DIR [--bundle DIR])");
    if (std::error_code error; !std::filesystem::create_directories(outDir, error) && error)
        return fail("cannot make " + outDir + ": " + error.message());

    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    platform::Bundle::setMainPath(bundle);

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
    return status;
}
