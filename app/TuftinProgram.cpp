#include "app/TuftinProgram.h"

#include "platform/net/FakeReachabilityBackend.h"

#include "app/script/AppScript.h"
#include "app/script/AppScriptFile.h"
#include "app/frontends/HeadlessFrontEnd.h"
#include "app/frontends/HeadlessUrlOpener.h"
#include "app/FolderCheck.h"
#include "app/HomeLock.h"
#include "app/LaunchBundleCheck.h"
#include "app/ProgramLog.h"
#include "app/StopSignals.h"
#include "app/script/ScriptRunner.h"
#include "app/frontends/SimulatedDevice.h"
#include "app/TuftinAppDelegate.h"
#include "app/frontends/WindowFrontEnd.h"

#include "shell/net/QZHttpProxyHelper.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/LocaleEnvironment.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileLock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/ui/web/PageProcess.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/media/WebMoviePlayer.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/security/Keychain.h"
#include "platform/store/StoreSimulator.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/PushNotificationSimulator.h"
#include "platform/ui/app/LocalNotification.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/app/XdgUrlOpener.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <unistd.h>

using namespace platform;

int TuftinProgram::main(int argc, char** argv) {
    // Before anything runs: from here Ctrl-C and SIGTERM end the run in order.
    StopSignals stopSignals;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    TuftinProgram program;
    const int code = program.run(arguments);
    // Ended in order, the process ends as the signal ends it: the threads it did not wait for
    // (a page helper's, the audio device's) never meet torn-down statics.
    if (const int signal = StopSignals::received())
        StopSignals::endBySignal(signal);
    if (program.leftWork_ || PageProcess::running() > 0) {
        // A page helper's threads may still be reading its last words, or a start-up task's
        // thread may still be on its way out: the process ends here, its files written and its
        // streams flushed, before they could reach torn-down statics.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

void TuftinProgram::reportError(const std::string& line) const {
    std::FILE* stream = errorStream_ ? errorStream_.get() : stderr;
    std::fprintf(stream, "%s\n", line.c_str());
    std::fflush(stream);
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

std::string TuftinProgram::readPushPayload(const std::string& path, Dictionary& payload) {
    const auto text = FileSystem::isDirectory(path) ? std::nullopt : FileSystem::readText(path);
    if (!text)
        return "tuftin: cannot read push payload file '" + path + "'";
    const auto value = Json::parse(*text);
    if (!value || !value->dictionary())
        return "tuftin: push payload file '" + path + "' is not a JSON object";
    payload = *value->dictionary();
    return {};
}

Dictionary TuftinProgram::launchOptions(std::int64_t& badge) const {
    Dictionary options;
    badge = 0;
    if (!options_.push.empty()) {
        options.set(kApplicationLaunchOptionsRemoteNotificationKey, pushPayload_);
        if (const auto* aps = pushPayload_.get("aps").dictionary())
            if (const auto* number = aps->find("badge"))
                badge = number->asInt();
    }
    // An address that does not parse is dropped, as the app ignores a URL without a text.
    if (!options_.url.empty())
        if (const auto url = Url::parse(options_.url))
            options.set(kApplicationLaunchOptionsURLKey, UrlString{url->absoluteString()});
    return options;
}

std::string TuftinProgram::storeDirectory() const {
    return options_.storeDir.empty() ? StoreSimulator::defaultDirectory() : options_.storeDir;
}

std::string TuftinProgram::checkFiles() {
    const AppOptions& o = options_;
    if (auto problem = LaunchBundleCheck::problem(o.bundle.empty() ? Bundle::defaultMainPath() : o.bundle);
        !problem.empty())
        return problem;
    if (!o.mic.empty() && (FileSystem::isDirectory(o.mic) || !FileSystem::readFile(o.mic)))
        return "tuftin: cannot read microphone file '" + o.mic + "'";
    if (!o.speaker.empty() && !canWrite(o.speaker))
        return "tuftin: cannot write speaker file '" + o.speaker + "'";
    if (!o.push.empty())
        if (auto problem = readPushPayload(o.push, pushPayload_); !problem.empty())
            return problem;
    if (!o.adSim.empty()) {
        std::string problem;
        adScript_ = platform::AdSimulator::readScript(o.adSim, problem);
        if (!adScript_)
            return "tuftin: " + problem;
    }
    if (!o.simulators.empty()) {
        std::string problem;
        simulators_ = platform::SimulatorsFile::read(o.simulators, problem);
        if (!simulators_)
            return "tuftin: " + problem;
    }
    if (FileSystem::exists(storeDirectory()) && !FileSystem::isDirectory(storeDirectory()))
        return "tuftin: store folder '" + storeDirectory() + "' is not a folder";
    {
        std::string problem;
        storeConfig_ = StoreSimulatorConfig::read(storeDirectory(), problem);
        if (!storeConfig_)
            return "tuftin: " + problem;
    }
    // The home, the store folder and the keychain's are all looked at before any of them is made:
    // a start refused for one leaves none of the others behind.
    const std::string home = o.home.empty() ? Sandbox::defaultHome() : o.home;
    if (std::string problem = HomeLock::writeProblem(home); !problem.empty())
        return problem;
    if (Error error; !FolderCheck::canMake(storeDirectory(), &error))
        return "tuftin: cannot write store folder '" + storeDirectory() + "' (" +
               std::strerror(static_cast<int>(error.code)) + ")";
    if (Error error; !FolderCheck::canMake(Keychain::directory(), &error))
        return "tuftin: cannot write keychain folder '" + Keychain::directory() + "' (" +
               std::strerror(static_cast<int>(error.code)) + ")";
    // Purchases and tokens are saved there during the run: a folder that takes no files would lose
    // them, so it is refused now, as a home that takes no files is.
    if (Error error; !FileSystem::createDirectories(storeDirectory(), &error) ||
                     !FileSystem::canAddFile(storeDirectory(), &error))
        return "tuftin: cannot write store folder '" + storeDirectory() + "' (" +
               std::strerror(static_cast<int>(error.code)) + ")";
    // Every save of the journal is made under its lock; without one nothing would be saved.
    if (Error error;
        !platform::FileLock().lock(storeDirectory() + "/" + platform::StoreJournal::kLockFileName, &error))
        return "tuftin: cannot lock store folder '" + storeDirectory() + "' (" +
               std::strerror(static_cast<int>(error.code)) + ")";
    if (Error error; !Keychain::canWrite(&error))
        return "tuftin: cannot write keychain folder '" + Keychain::directory() + "' (" +
               std::strerror(static_cast<int>(error.code)) + ")";
    if (!FileSystem::createDirectories(home) || !FileSystem::isDirectory(home))
        return "tuftin: cannot make home folder '" + home + "'";
    return {};
}

// The simulated device of --simulators: accounts, sheets, installed schemes, mail, photo library,
// the network, the microphone and the video writer.
void TuftinProgram::applySimulators() {
    SimulatedDevice::apply(simulators_ ? &*simulators_ : nullptr);
    if (!simulators_)
        return;
    const auto& file = *simulators_;
    file.applySocial();
    for (const auto& scheme : file.schemes)
        Application::shared().addInstalledScheme(scheme);
    if (file.photoLibraryDenied)
        platform::PhotoLibrary::shared()->setDenied(*file.photoLibraryDenied);
    if (file.notificationsOff.value_or(false)) {
        // Turned off in the device's settings: no type is enabled, and a registration gets no token.
        Application::shared().setEnabledRemoteNotificationTypes(0);
        if (auto push = std::dynamic_pointer_cast<platform::PushNotificationSimulator>(
                Services::get<platform::PushNotificationService>()))
            push->answerWithError(platform::Error::make("tuftin.notifications", 1, "notifications are off"));
    }
    if (file.network) {
        const std::string& name = *file.network;
        const auto status = name == "wifi"       ? platform::NetworkStatus::Wifi
                            : name == "cellular" ? platform::NetworkStatus::Cellular
                                                 : platform::NetworkStatus::None;
        Services::install<platform::ReachabilityBackend>(std::make_shared<platform::FakeReachabilityBackend>(status));
    }
}

// What one run holds from its checks to its teardown; members go in the reverse order, the
// script's runner first and the home's lock last.
struct TuftinProgram::RunState {
    // The script is read through once before the launch; only a script whose times go back is
    // held whole, to be played in time order.
    std::optional<AppScriptFile::Summary> script;
    std::optional<AppScript> heldScript;
    std::string home;
    // Held to the end of the run: a second run on this home would write over this one's files.
    HomeLock homeLock;
    ProgramLog programLog;
    WindowFrontEnd windowed;
    std::shared_ptr<VirtualAudioDevice> virtualAudio;
    std::optional<ScriptRunner> runner;
};

int TuftinProgram::run(const std::vector<std::string>& arguments) {
    RunState state;
    if (const auto code = checkOptions(arguments, state))
        return *code;
    if (const auto code = claimHome(state))
        return *code;
    if (const auto code = openFrontEnd(state))
        return *code;
    installServices();
    keepErrorStream();
    launch();
    if (headless_)
        runHeadless(state);
    else
        runWindowed(state);
    return tearDown(state);
}

std::optional<int> TuftinProgram::checkOptions(const std::vector<std::string>& arguments, RunState& state) {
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
    // A fault anywhere in the script ends the run before the launch; the run then reads it again
    // as it goes.
    if (!options_.script.empty()) {
        state.script = AppScriptFile::check(options_.script);
        if (!state.script->error.empty()) {
            std::fprintf(stderr, "%s\n", state.script->error.c_str());
            return 2;
        }
        if (!state.script->inTimeOrder) {
            auto loaded = AppScript::load(options_.script);
            if (!loaded.script) {
                std::fprintf(stderr, "%s\n", loaded.error.c_str());
                return 2;
            }
            state.heldScript = std::move(loaded.script);
        }
    }
    // The device first: the bundle check looks for that device's frames.
    DeviceProfile device(options_.deviceKind());
    LocaleEnvironment::apply(device, LocaleEnvironment::processEnvironment());
    DeviceProfile::setCurrent(device);
    if (const std::string problem = checkFiles(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    return std::nullopt;
}

std::optional<int> TuftinProgram::claimHome(RunState& state) {
    state.home = options_.home.empty() ? Sandbox::defaultHome() : options_.home;
    if (state.homeLock.acquire(state.home) != HomeLock::Outcome::Locked) {
        std::fprintf(stderr, "%s\n", state.homeLock.problem().c_str());
        return 2;
    }
    // From here the log (the audio libraries' complaints included) goes to the home, not the
    // terminal.
    state.programLog.open(state.home);
    Sandbox::setHome(state.home);
    Bundle::setMainPath(options_.bundle.empty() ? Bundle::defaultMainPath() : options_.bundle);
    return std::nullopt;
}

std::optional<int> TuftinProgram::openFrontEnd(RunState& state) {
    headless_ = true;
    // The microphone and speaker files play in clock time, which only a headless run keeps.
    if (!options_.headless && (!options_.mic.empty() || !options_.speaker.empty()))
        Log::info("running headless: --mic and --speaker play in clock time");
    else if (!options_.headless) {
        std::string reason;
        if (state.windowed.open(&reason))
            headless_ = false;
        else
            Log::info("running headless: " + reason);
    }
    if (headless_) {
        HeadlessFrontEnd::installClock();
        Services::install<UrlOpener>(std::make_shared<HeadlessUrlOpener>());
        VirtualAudioDevice::Options audio;
        audio.micPath = options_.mic;
        audio.speakerPath = options_.speaker;
        // A machine without a microphone, as a server or a container is.
        audio.hasInput = !(simulators_ && simulators_->microphone == "none");
        std::string problem;
        if (VirtualAudioDevice::open(audio, state.virtualAudio, nullptr, &problem) != 0) {
            std::fprintf(stderr, "tuftin: %s\n", problem.c_str());
            return 2;
        }
        AudioSystem::setDevice(state.virtualAudio);
    } else {
        Services::install<UrlOpener>(std::make_shared<XdgUrlOpener>());
        auto sdlAudio = std::make_shared<SdlAudioDevice>();
        if (sdlAudio->open() != 0)
            Log::info("no audio device: " + sdlAudio->openError());
        AudioSystem::setDevice(sdlAudio);
    }
    return std::nullopt;
}

void TuftinProgram::installServices() {
    if (adScript_) {
        auto ads = std::make_shared<platform::AdSimulator>();
        ads->applyScript(*adScript_);
        Services::install<platform::AdService>(ads);
        if (adScript_->reachability) {
            const std::string& name = *adScript_->reachability;
            const auto status = name == "wifi"       ? platform::NetworkStatus::Wifi
                                : name == "cellular" ? platform::NetworkStatus::Cellular
                                                     : platform::NetworkStatus::None;
            Services::install<platform::ReachabilityBackend>(std::make_shared<platform::FakeReachabilityBackend>(status));
        }
    }
    Services::install<StoreService>(StoreSimulator::create(storeDirectory(), *storeConfig_));
    // A page's <video> (the video gallery's player page) plays through the movie player.
    Services::install<platform::WebVideoPlayer>(std::make_shared<platform::WebMoviePlayer>());
    for (const auto& service : options_.services)
        platform::ServiceEndpoints::setFromOption(service);
    applySimulators();
    if (!options_.server.empty() && !QZHttpProxyHelper::setServerUrl(options_.server))
        Log::warning("tuftin: server address '" + options_.server + "' is not usable");
}

// The launch silences the standard streams; what the run reports at its end goes to the error
// stream it was started with.
void TuftinProgram::keepErrorStream() {
    std::fflush(stderr);
    if (const int copy = dup(STDERR_FILENO); copy >= 0) {
        if (std::FILE* stream = fdopen(copy, "w"))
            errorStream_.reset(stream);
        else
            close(copy);
    }
}

// The window and the delegate stand for the main interface file; the delegate shows the
// converter while resources are prepared, then the kitten's scene.
void TuftinProgram::launch() {
    window_ = Window::create();
    const auto delegate = TuftinAppDelegate::create();
    delegate->setWindow(window_);
    TuftinAppDelegate::install(delegate);
    delegate_ = delegate;
    std::int64_t badge = 0;
    const Dictionary options = launchOptions(badge);
    Application::shared().setApplicationIconBadgeNumber(badge);
    Application::shared().launch(options);
}

void TuftinProgram::startScript(RunState& state) {
    if (!state.script)
        return;
    if (state.heldScript) {
        state.runner.emplace(window_, std::move(*state.heldScript));
    } else {
        auto file = std::make_shared<AppScriptFile>();
        const std::string path = options_.script;
        file->open(path);
        state.runner.emplace(window_, [file, path](ScriptCommand& command, std::string& fault) {
            if (file->next(command))
                return true;
            // The reader names the file; the runner's failure is reported after it.
            fault = file->error();
            if (const std::string named = "tuftin: " + path + " "; fault.starts_with(named))
                fault.erase(0, named.size());
            return false;
        });
    }
    state.runner->start();
}

void TuftinProgram::runHeadless(RunState& state) {
    // The clock stands still while the start-up tasks run, so the seconds asked for are seconds
    // of the launched app (and a script's times count from its launch).
    HeadlessFrontEnd::waitForLaunch(*delegate_);
    if (StopSignals::received())
        return;
    startScript(state);
    const double seconds = options_.seconds.value_or(
        std::max(kDefaultHeadlessSeconds, state.script ? state.script->endTime + 1 : 0.0));
    HeadlessFrontEnd().run(seconds);
}

void TuftinProgram::runWindowed(RunState& state) {
    // On the real clock the start-up preparation takes as long as the machine needs: the script
    // and the seconds asked for count from the launch, as they do headless. A run still
    // preparing when those seconds have passed stops then.
    RunLoop& loop = RunLoop::main();
    auto anchor = std::make_shared<Object>();
    if (options_.seconds)
        loop.performAfterDelay(anchor, *options_.seconds, [&loop] { loop.stop(); }, "preparing");
    auto launchWatch = loop.scheduleTimer(0.02, Timer::Repeats::Yes, [&](Timer& timer) {
        if (!delegate_->didLaunchTheAppAfterExtract())
            return;
        timer.invalidate();
        loop.cancelPreviousPerformRequests(anchor, "preparing");
        startScript(state);
        if (options_.seconds)
            loop.performAfterDelay(anchor, *options_.seconds, [&loop] { loop.stop(); });
    });
    state.windowed.run(window_, std::nullopt);
    launchWatch->invalidate();
    loop.cancelPreviousPerformRequests(anchor);
}

int TuftinProgram::tearDown(RunState& state) {
    // A run that ends while resources are prepared (its window closed, its seconds up, an
    // interrupt) stops the preparation first: nothing half-made is moved into place, and no
    // task's thread is left running into the program's end. The next start prepares the rest.
    const auto delegate = std::dynamic_pointer_cast<TuftinAppDelegate>(delegate_);
    if (const auto converter = delegate ? delegate->convertController() : nullptr;
        converter && converter->hasUnfinishedTasks()) {
        Log::info("the run ends before its resources were prepared: the preparation stops");
        if (!converter->stopTasks(kPreparationStopSeconds))
            Log::warning("a start-up task did not stop in time: the program ends without waiting for it");
        leftWork_ = true;
    }
    int code = 0;
    if (state.runner && state.runner->failures() > 0) {
        // Like a bad option: the run did not do what it was told.
        reportError("tuftin: " + options_.script + " " + state.runner->failure());
        code = 2;
    }
    if (!options_.screenshot.empty()) {
        Error error;
        if (!Compositor(window_).writePng(options_.screenshot, &error)) {
            reportError("tuftin: cannot write screenshot '" + options_.screenshot + "'");
            code = std::max(code, 1);
        }
    }
    state.runner.reset();
    // Helpers end with their pages, or with the program: none is waited for.
    if (PageProcess::working() > 0)
        Log::warning("a page is still being worked on: the program ends without waiting for it");
    leftWork_ = leftWork_ || PageProcess::running() > 0;
    Application::shared().terminate();
    // The delegate holds the scene and its audio objects: they go with the program, before the
    // process-wide state they reach at their end is torn down.
    Application::shared().setDelegate(nullptr);
    if (state.virtualAudio && state.virtualAudio->close() != 0) {
        reportError("tuftin: cannot write speaker file '" + options_.speaker + "'");
        code = std::max(code, 1);
    }
    AudioSystem::setDevice(nullptr);
    return code;
}
