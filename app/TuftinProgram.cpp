#include "app/TuftinProgram.h"

#include "app/AppScript.h"
#include "app/HeadlessFrontEnd.h"
#include "app/PlaceholderViewController.h"
#include "app/ScriptRunner.h"
#include "app/WindowFrontEnd.h"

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

std::string TuftinProgram::checkFiles() const {
    const AppOptions& o = options_;
    if (!o.bundle.empty() && !FileSystem::isDirectory(o.bundle))
        return "tuftin: bundle folder '" + o.bundle + "' does not exist";
    if (!o.mic.empty() && !FileSystem::readFile(o.mic))
        return "tuftin: cannot read microphone file '" + o.mic + "'";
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
    if (!options_.headless) {
        std::string reason;
        if (windowed.open(&reason))
            headless_ = false;
        else
            Log::info("running headless: " + reason);
    }
    if (headless_) {
        HeadlessFrontEnd::installClock();
    } else {
        Services::install<UrlOpener>(std::make_shared<XdgUrlOpener>());
    }

    window_ = Window::create();
    window_->setRootViewController(std::make_shared<PlaceholderViewController>());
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
    return code;
}
