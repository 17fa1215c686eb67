#include "app/TuftinProgram.h"

#include "app/AppScript.h"
#include "app/HeadlessFrontEnd.h"
#include "app/KittenStandInScene.h"
#include "app/ScriptRunner.h"
#include "app/WindowFrontEnd.h"

#include "shell/QZHttpProxyHelper.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/ui/Application.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace platform;

int TuftinProgram::main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    TuftinProgram program;
    return program.run(arguments);
}

std::shared_ptr<ViewController> TuftinProgram::rootViewController() const {
    return window_ ? window_->rootViewController() : nullptr;
}

// Whether a file can be made at path: it is tried, and taken away again when it was not there.
static bool canWrite(const std::string& path) {
    if (FileSystem::isDirectory(path))
        return false;
    const bool existed = FileSystem::exists(path);
    if (!FileSystem::appendToFile(path, ""))
        return false;
    if (!existed)
        FileSystem::removeItem(path);
    return true;
}

std::string TuftinProgram::checkFiles() const {
    const AppOptions& o = options_;
    if (!o.bundle.empty() && !FileSystem::isDirectory(o.bundle))
        return "tuftin: bundle folder '" + o.bundle + "' does not exist";
    if (!o.mic.empty() && (FileSystem::isDirectory(o.mic) || !FileSystem::readFile(o.mic)))
        return "tuftin: cannot read microphone file '" + o.mic + "'";
    if (!o.speaker.empty() && !canWrite(o.speaker))
        return "tuftin: cannot write speaker file '" + o.speaker + "'";
    const std::string home = o.home.empty() ? Sandbox::defaultHome() : o.home;
    if (!FileSystem::createDirectories(home) || !FileSystem::isDirectory(home))
        return "tuftin: cannot make home folder '" + home + "'";
    return {};
}

int TuftinProgram::run(const std::vector<std::string>& arguments) {
    auto parsed = AppOptions::parse(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    options_ = *parsed.options;
    if (options_.help) {
        std::fputs(AppOptions::usage(), stdout);
        return 0;
    }
    std::optional<AppScript> script;
    if (!options_.script.empty()) {
        auto loaded = AppScript::load(options_.script);
        if (!loaded.script) {
            std::fprintf(stderr, "%s\n", loaded.error.c_str());
            return 2;
        }
        script = std::move(loaded.script);
    }
    if (const std::string problem = checkFiles(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }

    Sandbox::setHome(options_.home.empty() ? Sandbox::defaultHome() : options_.home);
    Bundle::setMainPath(options_.bundle.empty() ? Bundle::defaultMainPath() : options_.bundle);
    DeviceProfile::setCurrent(DeviceProfile(options_.deviceKind()));

    WindowFrontEnd windowed;
    headless_ = true;
    // The microphone and speaker files play in clock time, which only a headless run keeps.
    if (!options_.headless && (!options_.mic.empty() || !options_.speaker.empty()))
        Log::info("running headless: --mic and --speaker play in clock time");
    else if (!options_.headless) {
        std::string reason;
        if (windowed.open(&reason))
            headless_ = false;
        else
            Log::info("running headless: " + reason);
    }
    std::shared_ptr<VirtualAudioDevice> virtualAudio;
    if (headless_) {
        HeadlessFrontEnd::installClock();
        VirtualAudioDevice::Options audio;
        audio.micPath = options_.mic;
        audio.speakerPath = options_.speaker;
        if (const OSStatus status = VirtualAudioDevice::open(audio, virtualAudio); status != 0) {
            std::fprintf(stderr, "tuftin: cannot use the audio files (%s)\n",
                         formatAudioStatus(status).c_str());
            return 2;
        }
        AudioSystem::setDevice(virtualAudio);
    } else {
        Services::install<UrlOpener>(std::make_shared<XdgUrlOpener>());
        auto sdlAudio = std::make_shared<SdlAudioDevice>();
        if (sdlAudio->open() != 0)
            Log::info("no audio device: " + sdlAudio->openError());
        AudioSystem::setDevice(sdlAudio);
    }
    if (!options_.server.empty() && !QZHttpProxyHelper::setServerUrl(options_.server))
        Log::warning("tuftin: server address '" + options_.server + "' is not usable");

    window_ = Window::create();
    KittenStandInScene::prepareAnimations();
    auto scene = VessioViewController::create<KittenStandInScene>();
    scene->setAppRecordSampleRate();
    window_->setRootViewController(scene);
    window_->makeKeyAndVisible();
    Application::shared().launch();

    std::optional<ScriptRunner> runner;
    if (script) {
        runner.emplace(window_, *script);
        runner->start();
    }
    if (headless_) {
        const double seconds = options_.seconds.value_or(
            std::max(kDefaultHeadlessSeconds, script ? script->endTime() + 1 : 0.0));
        HeadlessFrontEnd().run(seconds);
    } else {
        windowed.run(window_, options_.seconds);
    }

    int code = 0;
    if (runner && runner->failures() > 0)
        code = 1;
    if (!options_.screenshot.empty()) {
        Error error;
        if (!Compositor(window_).writePng(options_.screenshot, &error)) {
            std::fprintf(stderr, "tuftin: cannot write screenshot '%s'\n", options_.screenshot.c_str());
            code = 1;
        }
    }
    runner.reset();
    Application::shared().terminate();
    if (virtualAudio && virtualAudio->close() != 0) {
        std::fprintf(stderr, "tuftin: cannot write speaker file '%s'\n", options_.speaker.c_str());
        code = 1;
    }
    AudioSystem::setDevice(nullptr);
    return code;
}
