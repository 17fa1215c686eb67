// The window minimized or hidden makes the app resign active, restored or shown makes it active
// again: real SDL window events, pushed into SDL's queue while the program runs in its window (on
// SDL's offscreen driver, on the real clock), are read by the window front end as its loop reads
// SDL's queue. What the user sees: while the window is away a poke on the kitten plays nothing,
// and once it is back the same poke plays.

#include "app/TuftinProgram.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/MachineSlowness.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScreenshotChange.h"
#include "platform/ui/app/Application.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::testing::quoted;

// The kitten's head, and where its animations show, on the 4-inch phone (points).
constexpr double kHeadX = 148, kHeadY = 255;
constexpr double kKittenLeft = 48, kKittenTop = 170, kKittenWidth = 200, kKittenHeight = 332;

// One way out of sight and back: the event that takes the window away, the one that brings it
// back, and the name of the script's screenshots around the pokes.
struct Away {
    const char* name;
    Uint8 leave;
    Uint8 back;
};
const Away kAways[] = {
    {"minimized", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
    {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
};
// The script each way: the window leaves at its start, a poke kReadEvent later, the window comes
// back 1.5 s after that poke, the poke again kReadEvent later. The gap leaves the program room to
// read each event before the poke that follows it, stretched by the machine's slowness.
constexpr double kReadEvent = 2;
// When the kitten is looked at after each poke (seconds after it): a loaded machine may start an
// animation late, so a poke counts as played when any of these differs from before it.
constexpr double kLooks[] = {0.6, 1.0, 1.4};

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kDrivers)
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
        // SDL's disk audio driver: a microphone reading silence from a file and a speaker into
        // one, so the scene listens as it does with a sound card.
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch_.file("in.raw"), std::string(2, '\0')));
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILEIN", scratch_.file("in.raw").c_str(), 1);
        ::setenv("SDL_DISKAUDIOFILE", scratch_.file("out.raw").c_str(), 1);
    }
    void TearDown() override {
        if (pusher_.joinable()) {
            stop_ = true;
            pusher_.join();
        }
        // CONTROLS_E2E_KEEP=DIR keeps the run's home and screenshots there.
        if (const char* keep = std::getenv("CONTROLS_E2E_KEEP")) {
            const auto kept = std::filesystem::path(keep) / "window";
            std::filesystem::remove_all(kept);
            std::filesystem::copy(scratch_.path(), kept, std::filesystem::copy_options::recursive);
        }
        for (const char* name : kDrivers)
            ::unsetenv(name);
        for (const auto& [name, value] : saved_)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::string shot(const std::string& name) const { return scratch_.file(name + ".png"); }
    static std::string line(double when, const std::string& command) {
        return platform::format("%.2f ", when) + command + "\n";
    }

    // Pushes each event into SDL's queue as soon as the screenshot that goes before it was
    // written, so the events keep to the script's clock however long the launch took.
    void pushAfterShots(std::vector<std::pair<std::string, Uint8>> plan) {
        pusher_ = std::thread([this, plan = std::move(plan)] {
            for (const auto& [file, event] : plan) {
                while (!platform::FileSystem::exists(file)) {
                    if (stop_)
                        return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                SDL_Event e{};
                e.type = SDL_WINDOWEVENT;
                e.window.timestamp = SDL_GetTicks();
                e.window.event = event;
                SDL_PushEvent(&e);
                ++pushed_;
            }
        });
    }

    static constexpr const char* kDrivers[] = {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN",
                                               "SDL_DISKAUDIOFILE"};
    platform::testing::ScratchFolder scratch_;
    std::vector<std::pair<std::string, std::string>> saved_;
    std::thread pusher_;
    std::atomic<bool> stop_{false};
    std::atomic<int> pushed_{0};
};

// The share of the kitten's points (every 4) whose colour differs between the pictures.
double kittenChanged(const platform::Image& a, const platform::Image& b) {
    return platform::testing::changedShare(a, b, kKittenLeft, kKittenTop, kKittenWidth, kKittenHeight);
}

TEST_F(WindowEventsTest, MinimizedOrHiddenTheScenePausesAndRestoredOrShownItPlaysAgain) {
    // A home past its first start's questions, made by the program headless.
    const std::string home = scratch_.file("home");
    const std::string state = scratch_.file("state");
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch_.file("first.txt"),
                                                          "0.5 tap-title OK\n1.0 tap-title NO\n"));
    const auto first = platform::testing::runCommand(
        "XDG_STATE_HOME=" + quoted(state) + " " + quoted(TUFTIN_PROGRAM) + " --headless --bundle " +
        quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --script " +
        quoted(scratch_.file("first.txt")) + " --seconds 4");
    ASSERT_EQ(first.status, 0) << first.output;

    // Each way out and back, after the toy question of the launch has played.
    const double slowness = platform::testing::machineSlowness();
    const double read = kReadEvent * slowness;
    std::string script;
    std::vector<std::pair<std::string, Uint8>> plan;
    double t = 4 * slowness;
    const std::string poke = platform::format("tap %.0f %.0f", kHeadX, kHeadY);
    for (const Away& away : kAways) {
        const std::string name = away.name;
        script += line(t, "screenshot " + shot(name + "-leave"));
        plan.emplace_back(shot(name + "-leave"), away.leave);
        t += read;
        script += line(t - 0.05, "screenshot " + shot(name + "-away-before")) + line(t, poke);
        for (std::size_t i = 0; i < std::size(kLooks); ++i)
            script += line(t + kLooks[i], "screenshot " + shot(name + "-away-after-" + std::to_string(i)));
        t += 1.5;
        script += line(t, "screenshot " + shot(name + "-back"));
        plan.emplace_back(shot(name + "-back"), away.back);
        t += read;
        script += line(t - 0.05, "screenshot " + shot(name + "-back-before")) + line(t, poke);
        for (std::size_t i = 0; i < std::size(kLooks); ++i)
            script += line(t + kLooks[i], "screenshot " + shot(name + "-back-after-" + std::to_string(i)));
        t += 2.5;
    }
    const std::string scriptPath = scratch_.file("away.txt");
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scriptPath, script));
    pushAfterShots(plan);

    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    platform::Application::shared().setStandardStreamsSilencer([] {});
    TuftinProgram program;
    const int code = program.run({"--home", home, "--bundle", TUFTIN_BUNDLE_DIR, "--script", scriptPath,
                                  "--seconds", platform::format("%.1f", t + 1)});
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(program.ranHeadless()) << "no window: the offscreen driver was not taken";
    EXPECT_EQ(pushed_, static_cast<int>(plan.size()));

    for (const Away& away : kAways) {
        SCOPED_TRACE(away.name);
        const std::string name = away.name;
        // The largest change of the kitten after a poke, over each look.
        auto mostChanged = [&](const std::string& when) {
            const auto before = platform::Image::fromFile(shot(name + "-" + when + "-before"));
            double most = -1;
            for (std::size_t i = 0; i < std::size(kLooks); ++i) {
                const auto after = platform::Image::fromFile(shot(name + "-" + when + "-after-" + std::to_string(i)));
                if (before && after)
                    most = std::max(most, kittenChanged(*before, *after));
                else
                    return -1.0;
            }
            return most;
        };
        const double awayChange = mostChanged("away");
        const double backChange = mostChanged("back");
        ASSERT_TRUE(awayChange >= 0 && backChange >= 0) << "the run ended early";
        EXPECT_LT(awayChange, 0.002) << "a poke played while the window was away";
        EXPECT_GT(backChange, 0.01) << "a poke after the window came back played nothing";
    }
}

} // namespace
