// scene_shots OUT_DIR [--device iphone5|ipad] [--bundle DIR]
//
// Pictures of the kitten's scene for a reviewer: the scene at rest in each fur mode
// (<device>-rest-dry.png, -rest-wet.png, -rest-fluffy.png), the shower gauge at 50 %
// (<device>-shower-gauge.png) and the toothbrush timer panel at "1:30" (<device>-timer-panel.png),
// on the 4-inch retina phone ("phone-568") and the tablet ("tablet"). Without --device it runs
// itself once per device. Each run prepares a temporary home from the bundle as the first start
// does, then runs the scene headless on the manual clock. Prints one line per picture. Bad
// arguments, a failed preparation or a failed write: one error line, exit status 2.

#include "character/MirrowViewController.h"
#include "character/QZButtonWithLight.h"
#include "character/TuftinCharacterStatus.h"
#include "tests/tools/common/StartupPreparation.h"
#include "app/TuftinAppDelegate.h"
#include "app/hosts/TuftinSceneHost.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using platform::DeviceProfile;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "scene_shots: %s\n", message.c_str());
    return 2;
}

struct Options {
    std::string out;
    std::string device;
    std::string bundle = TUFTIN_BUNDLE_DIR;
};

std::string parse(int argc, char** argv, Options& o) {
    const std::string usage = "(usage: OUT_DIR [--device iphone5|ipad] [--bundle DIR])";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--device" && i + 1 < argc) {
            o.device = argv[++i];
            if (o.device != "iphone5" && o.device != "ipad")
                return "--device must be iphone5 or ipad, not " + o.device;
        } else if (a == "--bundle" && i + 1 < argc) {
            o.bundle = argv[++i];
        } else if (o.out.empty() && !a.empty() && a[0] != '-') {
            o.out = a;
        } else {
            return "unexpected argument " + a + " " + usage;
        }
    }
    if (o.out.empty())
        return "an output folder is needed " + usage;
    return {};
}

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

class Shots {
public:
    Shots(std::shared_ptr<platform::Window> window, std::string prefix)
        : window_(std::move(window)), prefix_(std::move(prefix)) {}
    bool take(const std::string& name) {
        const std::string path = prefix_ + "-" + name + ".png";
        platform::Compositor compositor(window_);
        platform::Error error;
        if (!compositor.writePng(path, &error))
            return false;
        const auto size = platform::Screen::mainScreen().bounds().size;
        std::printf("%s %gx%g points\n", path.c_str(), size.width, size.height);
        return true;
    }

private:
    std::shared_ptr<platform::Window> window_;
    std::string prefix_;
};

int runDevice(const Options& o) {
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    platform::testing::ScratchFolder home;
    platform::Sandbox::setHome(home.path().string());
    platform::Bundle::setMainPath(o.bundle);
    DeviceProfile::setCurrent(
        DeviceProfile(o.device == "ipad" ? DeviceProfile::Kind::Pad : DeviceProfile::Kind::RetinaPhone4Inch));
    auto window = platform::Window::create();
    window->makeKeyAndVisible();

    // The first start's preparation of the bundle's archives and sounds.
    if (!tools::prepareStartupResources(window))
        return fail("the preparation did not finish");

    platform::VirtualAudioDevice::Options audio;
    std::shared_ptr<platform::VirtualAudioDevice> device;
    if (platform::VirtualAudioDevice::open(audio, device) != 0)
        return fail("cannot open the audio device");
    platform::AudioSystem::setDevice(device);
    platform::UserDefaults::standard().setBool(VessioViewController::kRecPermPromptKey, true);
    platform::UserDefaults::standard().setBool(VessioViewController::kDidAskForChildModeKey, true);
    auto status = TuftinCharacterStatus::loadStatus();
    auto delegate = TuftinAppDelegate::create();
    delegate->setCharacterStatus(status);
    platform::Application::shared().setDelegate(delegate);
    TuftinSceneHost::install();

    auto scene = VessioViewController::create<MirrowViewController>();
    scene->setAppRecordSampleRate();
    window->setRootViewController(scene);
    auto& loop = platform::RunLoop::main();
    loop.runFor(1);

    Shots shots(window, o.out + "/" + (o.device == "ipad" ? "tablet" : "phone-568"));
    const char* names[] = {"rest-dry", "rest-wet", "rest-fluffy"};
    for (int mode : {MirrowViewController::kModeDry, MirrowViewController::kModeWet,
                     MirrowViewController::kModeFluffy}) {
        scene->pauseAnimations();
        scene->changeTuftinMode(mode);
        scene->resetAnimatedViewWithAnimationStartImage();
        if (!shots.take(names[mode]))
            return fail("cannot write the pictures into " + o.out);
    }
    scene->resumeAnimations();
    scene->changeTuftinMode(MirrowViewController::kModeDry);
    loop.runFor(5);

    // Half the shower: the first tick at the press, 24 more make 2.5 s of 5.
    scene->btnShower()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    loop.runFor(2.45);
    const bool gauge = shots.take("shower-gauge");
    scene->btnShower()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    loop.runFor(3);

    // The timed brushing's panel at its start: 90 s left.
    scene->autoToothBrush();
    loop.runFor(0.05);
    const bool panel = shots.take("timer-panel");
    scene->autoToothBrush();

    scene->pauseAnimations();
    loop.runUntilIdle();
    device->close();
    platform::AudioSystem::setDevice(nullptr);
    if (!gauge || !panel)
        return fail("cannot write the pictures into " + o.out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto error = parse(argc, argv, options); !error.empty())
        return fail(error);
    std::error_code ignored;
    std::filesystem::create_directories(options.out, ignored);
    if (!options.device.empty())
        return runDevice(options);
    // One process per device: each starts from a fresh platform.
    for (const char* device : {"iphone5", "ipad"}) {
        const std::string command = shellQuoted(argv[0]) + " " + shellQuoted(options.out) + " --device " +
                                    device + " --bundle " + shellQuoted(options.bundle);
        std::fflush(stdout);
        if (std::system(command.c_str()) != 0)
            return fail(std::string("the ") + device + " pictures failed");
    }
    return 0;
}
