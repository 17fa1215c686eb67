// The program in its window, its info screen's "My website" served a 1.7 KB page whose one style
// rule makes the page engine try every ancestor of 150 nested blocks for each of them (hours of
// work): the frames go on while the page is worked on (the spinner turns), the page's close brings
// the scene back at once (its helper ended with it), and quitting ends the program, with no helper
// of its left behind. The helpers are held for an hour: a program that waited for its page would
// not end within the test's bound.

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/MachineSlowness.h"
#include "platform/testing/ProcessStat.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScreenshotChange.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::FileSystem;
using platform::testing::changedShare;
using platform::testing::ChildProcess;
using platform::testing::MakerServer;
using platform::testing::quoted;
using Seconds = std::chrono::duration<double>;

// Where the taps land on the 3.5-inch phone (points).
constexpr const char* kInfo = "240 82";
constexpr const char* kWebsite = "160 290";
constexpr const char* kPageClose = "300 20";
// The spinner, in the middle of the page's sheet.
constexpr double kSpinnerX = 160, kSpinnerY = 262, kSpinnerSide = 64;

// The selector that once froze the program over 150 nested <div>. Its helper is held in the test
// (preload/SlowPageHelper.cpp), standing for any page the engine works on long, so the frames, the
// close and the quit all come while the page is worked on.
// The page helpers still running (not yet ended) whose environment holds `mark`.
int helpersMarked(const std::string& mark) {
    int count = 0;
    for (const pid_t pid : platform::testing::processIds()) {
        const auto stat = platform::testing::processStat(pid);
        // A process that ends while it is read is a file that is gone (a stream would throw).
        const auto environ = platform::FileSystem::readText("/proc/" + std::to_string(pid) + "/environ");
        if (stat && stat->name == "tuftin-page" && stat->state != 'Z' && environ &&
            environ->find(mark) != std::string::npos)
            ++count;
    }
    return count;
}

std::string selectorPage() {
    std::string html = "<style>z div div div div div div{color:red}</style>";
    for (int i = 0; i < 150; ++i)
        html += "<div>";
    return html + "deep";
}

TEST(HostileWebsiteProgramTest, FramesGoOnTheCloseBringsTheSceneBackAndQuittingEndsAtOnce) {
    platform::testing::ScratchFolder scratch;
    // PAGES_KEEP=DIR keeps the run's home and screenshots there.
    struct Keep {
        const platform::testing::ScratchFolder& scratch;
        ~Keep() {
            if (const char* keep = std::getenv("PAGES_KEEP")) {
                std::filesystem::remove_all(keep);
                std::filesystem::copy(scratch.path(), keep, std::filesystem::copy_options::recursive);
            }
        }
    } keep{scratch};
    MakerServer server(MakerServer::defaultFixtures());
    std::atomic<int> served{0};
    server.on("GET", "/site", [&](const auto&, auto& res, auto&) {
        ++served;
        res.set_content(selectorPage(), "text/html");
    });
    ASSERT_TRUE(server.start());

    // A home past its first start's questions, made by the program headless.
    const std::string home = scratch.file("home"), state = scratch.file("state");
    ASSERT_TRUE(FileSystem::writeTextAtomically(scratch.file("first.txt"), "0.5 tap-title OK\n1.0 tap-title NO\n"));
    const auto first = platform::testing::runCommand(
        "XDG_STATE_HOME=" + quoted(state) + " " + quoted(TUFTIN_PROGRAM) + " --headless --device iphone --retina" +
        " --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --server " +
        quoted(server.base()) + " --script " + quoted(scratch.file("first.txt")) + " --seconds 4");
    ASSERT_EQ(first.status, 0) << first.output;

    auto shot = [&](const std::string& name) { return scratch.file(name + ".png"); };
    // The page opens from the launch address; the day's wheel waits behind it.
    // Six frames a quarter of a second apart while the page is worked on: a busy machine that is
    // late opening the page still shows the spinner turning between some of them. The script's
    // times are stretched by the machine's slowness.
    constexpr int kWorkingShots = 6;
    const double slowness = platform::testing::machineSlowness();
    const auto at = [slowness](double seconds, const std::string& command) {
        return platform::format("%.2f ", seconds * slowness) + command + "\n";
    };
    std::string script;
    for (int i = 0; i < kWorkingShots; ++i)
        script += at(2.5 + 0.25 * i, "screenshot " + shot("working-" + std::to_string(i + 1)));
    script += at(4.0, std::string("tap ") + kPageClose) + at(6.0, "screenshot " + shot("closed")) +
              at(6.5, "screenshot " + shot("last"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(scratch.file("pages.txt"), script));
    // SDL's disk audio driver: a microphone reading silence, so no alert asks for one.
    ASSERT_TRUE(FileSystem::writeTextAtomically(scratch.file("in.raw"), std::string(2, '\0')));
    // The program's helpers are started empty-handed: the slowness goes in through a script that
    // starts the real helper with it.
    const std::string slowHelper = scratch.file("slow-helper");
    ASSERT_TRUE(FileSystem::writeTextAtomically(
        slowHelper, "#!/bin/sh\nexec /usr/bin/env LD_PRELOAD=" + quoted(SLOW_PAGE_HELPER) +
                        " TUFTIN_SLOW_PAGE_HELPER=3600 " +
                        quoted((std::filesystem::path(TUFTIN_PROGRAM).parent_path() / "tuftin-page").string()) + " \"$@\"\n"));
    ASSERT_EQ(::chmod(slowHelper.c_str(), 0755), 0);
    const double runSeconds = 8 * slowness;
    ChildProcess program({TUFTIN_PROGRAM, "--device", "iphone", "--retina", "--bundle", TUFTIN_BUNDLE_DIR, "--home",
                          home, "--server", server.base(), "--url", "tuftin://info/web", "--script",
                          scratch.file("pages.txt"), "--seconds", platform::format("%.2f", runSeconds)},
                         {"XDG_STATE_HOME=" + state, "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
                          "SDL_DISKAUDIOFILEIN=" + scratch.file("in.raw"), "TUFTIN_TEST_RUN=" + scratch.path().string(), "SDL_DISKAUDIOFILE=" + scratch.file("out.raw"),
                          "TUFTIN_PAGE_HELPER=" + slowHelper,
                          std::string("ASAN_OPTIONS=") + (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                              ":verify_asan_link_order=0"});
    ASSERT_GT(program.pid(), 0);

    // Bounds against a hang only: the machine may be busy with other builds.
    const auto started = std::chrono::steady_clock::now();
    while (!FileSystem::exists(shot("last")) && Seconds(std::chrono::steady_clock::now() - started).count() < 300) {
        if (const auto status = program.poll())
            FAIL() << "the program ended before its script did (status " << *status << ")";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(FileSystem::exists(shot("last"))) << "the script stopped: the main thread waits";
    const auto lastShot = std::chrono::steady_clock::now();
    std::optional<int> ended;
    while (!(ended = program.poll()) && Seconds(std::chrono::steady_clock::now() - lastShot).count() < 300)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int status = ended.value_or(-1);
    const double quitting = Seconds(std::chrono::steady_clock::now() - lastShot).count();
    std::printf("the program ended %.2f s after its last screenshot (its run ends %.2f s after it)\n",
                quitting, 1.5 * slowness);
    ASSERT_TRUE(ended.has_value()) << "quitting waited for the page";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(served.load(), 1);

    std::vector<std::shared_ptr<platform::Image>> working;
    for (int i = 0; i < kWorkingShots; ++i)
        working.push_back(platform::Image::fromFile(shot("working-" + std::to_string(i + 1))));
    const auto closed = platform::Image::fromFile(shot("closed"));
    ASSERT_TRUE(std::all_of(working.begin(), working.end(), [](const auto& image) { return image != nullptr; }) && closed);
    const auto& working1 = working.front();
    // The spinner turns between the frames taken while the page is worked on.
    const double left = kSpinnerX - kSpinnerSide / 2, top = kSpinnerY - kSpinnerSide / 2;
    double turned = 0;
    for (int i = 1; i < kWorkingShots; ++i)
        turned = std::max(turned, changedShare(*working[i - 1], *working[i], left, top, kSpinnerSide, kSpinnerSide));
    EXPECT_GT(turned, 0.01) << "the spinner stood still: no frames while the page was worked on";
    // Closed, the page's sheet gave way to the screen under it.
    EXPECT_GT(changedShare(*working1, *closed, 0, 0, 320, 480), 0.3) << "the page did not close";

    // No helper outlives its page or the program: the page's, held, ended when the page closed, the
    // warm one with the program.
    const auto quit = std::chrono::steady_clock::now();
    while (helpersMarked(scratch.path().string()) > 0 &&
           Seconds(std::chrono::steady_clock::now() - quit).count() < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(helpersMarked(scratch.path().string()), 0) << "a page helper outlived the program";
}

} // namespace
