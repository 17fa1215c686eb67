// A first start interrupted as a user interrupts it: Ctrl-C in the terminal (SIGINT to the
// program's process group, its page helper included) or SIGTERM to the program, at moments across
// the start (the home just claimed while the spare page helper starts, the sounds being decoded,
// the frames being unpacked, the frames unpacked while the small ones are made, the launch),
// headless, in a window no one sees and, where Xvfb is installed, in an X window. Each run ends by
// its signal within a few seconds, without a crash; each file the preparation left is whole; and
// the next start prepares what is missing and launches. A run whose seconds run out while it
// prepares ends the same way, with code 0.

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using namespace platform::testing;
using platform::FileSystem;

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// Every file below folder by its path there, with its bytes; nothing without the folder.
using Files = std::map<std::string, std::string>;

Files filesBelow(const std::string& folder) {
    Files files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            files[std::filesystem::relative(it->path(), folder).string()] =
                FileSystem::readText(it->path().string()).value_or("(unreadable)");
    return files;
}

bool holdsAFile(const std::string& folder) {
    return !filesBelow(folder).empty();
}

std::string describe(int status) {
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + strsignal(WTERMSIG(status)) +
               (WCOREDUMP(status) ? " (core dumped)" : "");
    return "status " + std::to_string(status);
}

enum class FrontEnd { headless, unseenWindow, xWindow };

// A moment of the start, told from the home: the signal goes as soon as the home shows it.
struct Moment {
    const char* name;
    std::function<bool(const std::string& home)> reached;
    int signal;
    bool toGroup; // as a terminal's Ctrl-C: the program and its page helper
    // Headless, the launched app's seconds are the manual clock's and pass at once: a signal sent
    // on seeing the launch (or the last folder moved into place just before it) finds the run ended.
    bool windowOnly = false;
};

class InterruptedFirstStartProgramTest : public ::testing::Test {
protected:
    static constexpr double kEndSeconds = 10; // StopSignals' grace, and the machine's slowness

    void SetUp() override {
        // What a whole preparation makes, from a start no one interrupts.
        const std::string reference = scratch.file("reference");
        const auto run = nextStart(reference);
        ASSERT_EQ(run.status, 0) << run.output;
        prepared.push_back("Documents/SoundsTuftin");
        for (const auto& name : FileSystem::contentsOfDirectory(reference + "/Documents/Animations"))
            prepared.push_back("Documents/Animations/" + name);
        for (const auto& folder : prepared) {
            whole[folder] = filesBelow(reference + "/" + folder);
            ASSERT_FALSE(whole[folder].empty()) << folder;
        }
    }

    // The next start, headless, as the demo runs it.
    RunResult nextStart(const std::string& home) const {
        return runCommand("env XDG_STATE_HOME=" + quoted(scratch.file("state")) + " " +
                          quoted(TUFTIN_PROGRAM) + " --headless --device iphone --bundle " +
                          quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --store-dir " +
                          quoted(scratch.file("store")) + " --seconds 1");
    }

    std::unique_ptr<ChildProcess> firstStart(FrontEnd frontEnd, const std::string& home,
                                             const std::string& seconds = "60") const {
        std::vector<std::string> arguments{TUFTIN_PROGRAM,        "--device",  "iphone", "--bundle",
                                           TUFTIN_BUNDLE_DIR,     "--home",    home,     "--store-dir",
                                           scratch.file("store"), "--seconds", seconds};
        std::vector<std::string> environment{"XDG_STATE_HOME=" + scratch.file("state"),
                                             "SDL_AUDIODRIVER=dummy"};
        std::vector<std::string> unset;
        switch (frontEnd) {
        case FrontEnd::headless:
            arguments.push_back("--headless");
            break;
        case FrontEnd::unseenWindow:
            environment.push_back("SDL_VIDEODRIVER=dummy");
            unset = {"DISPLAY", "WAYLAND_DISPLAY"};
            break;
        case FrontEnd::xWindow:
            environment.push_back("DISPLAY=" + display);
            unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
            break;
        }
        return std::make_unique<ChildProcess>(arguments, environment, unset, ChildProcess::Group::own);
    }

    // The wait status once the run ended within `seconds`; nothing (and the run killed) otherwise.
    static std::optional<int> endOf(ChildProcess& run, double seconds) {
        std::optional<int> status;
        waitUntil([&] { return (status = run.poll()).has_value(); }, seconds);
        if (!status)
            run.killGroup(SIGKILL);
        return status;
    }

    // Each file the preparation left is whole (the sound folder is whole in two steps: the
    // update's sounds join it after the others); then the next start prepares what is missing and
    // launches.
    void expectWholeFilesThenANextStart(const std::string& home) const {
        for (const auto& folder : prepared) {
            for (const auto& [name, bytes] : filesBelow(home + "/" + folder)) {
                const auto made = whole.at(folder).find(name);
                EXPECT_TRUE(made != whole.at(folder).end() && made->second == bytes)
                    << folder << "/" << name << " is there, and not as a whole preparation makes it";
            }
        }
        const std::string log = FileSystem::readText(home + "/tuftin.log").value_or("");
        EXPECT_EQ(log.find("the user is told"), std::string::npos) << "a stopped task is no failure\n" << log;
        const auto next = nextStart(home);
        EXPECT_EQ(next.status, 0) << next.output;
        for (const auto& folder : prepared)
            EXPECT_TRUE(filesBelow(home + "/" + folder) == whole.at(folder))
                << folder << " after the next start";
        EXPECT_NE(FileSystem::readText(home + "/analytics.jsonl").value_or("").find("\"AppLaunched\""),
                  std::string::npos)
            << "the next start launched";
    }

    // Starts a first run for each moment (those named, when any are), signals it there, and checks
    // its end and what it left.
    void interruptAtEachMoment(FrontEnd frontEnd, const std::vector<std::string>& only = {}) {
        const std::vector<Moment> moments{
            {"at once", [](const std::string&) { return true; }, SIGINT, true},
            {"the home claimed, the page helper starting",
             [](const std::string& home) { return FileSystem::exists(home + "/tuftin.lock"); }, SIGTERM,
             false},
            {"the sounds being decoded",
             [](const std::string& home) { return holdsAFile(home + "/tmp/tmpSoundConvert"); }, SIGINT, true},
            {"the frames being unpacked",
             [](const std::string& home) { return holdsAFile(home + "/tmp/Extract7z"); }, SIGINT, false},
            {"the frames unpacked, the small ones being made",
             [](const std::string& home) {
                 return !FileSystem::contentsOfDirectory(home + "/Documents/Animations").empty();
             },
             SIGTERM, true},
            {"the app launched",
             [](const std::string& home) {
                 return FileSystem::readText(home + "/analytics.jsonl")
                            .value_or("")
                            .find("\"AppLaunched\"") != std::string::npos;
             },
             SIGINT, true, true},
        };
        for (const auto& moment : moments) {
            if ((!only.empty() && std::find(only.begin(), only.end(), moment.name) == only.end()) ||
                (moment.windowOnly && frontEnd == FrontEnd::headless))
                continue;
            SCOPED_TRACE(moment.name);
            const std::string home = scratch.file(std::string("home-") + moment.name);
            const auto run = firstStart(frontEnd, home);
            ASSERT_GT(run->pid(), 0);
            std::optional<int> early;
            const bool reached =
                waitUntil([&] { return moment.reached(home) || (early = run->poll()).has_value(); }, 60);
            ASSERT_FALSE(early) << "the run ended before it was interrupted: " << describe(*early);
            ASSERT_TRUE(reached) << "the start never got there";
            ASSERT_TRUE(moment.toGroup ? run->killGroup(moment.signal) : run->kill(moment.signal));
            const auto status = endOf(*run, kEndSeconds);
            ASSERT_TRUE(status) << "the run did not end within " << kEndSeconds << " s";
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == moment.signal && !WCOREDUMP(*status))
                << "it ended by " << describe(*status);
            expectWholeFilesThenANextStart(home);
        }
    }

    ScratchFolder scratch;
    // Relative to the home: the folders the preparation makes.
    std::vector<std::string> prepared;
    std::map<std::string, Files> whole;
    std::string display;
};

TEST_F(InterruptedFirstStartProgramTest, HeadlessEndsByTheSignalAndTheNextStartPrepares) {
    interruptAtEachMoment(FrontEnd::headless);
}

TEST_F(InterruptedFirstStartProgramTest, InAWindowEndsByTheSignalAndTheNextStartPrepares) {
    interruptAtEachMoment(FrontEnd::unseenWindow);
}

TEST_F(InterruptedFirstStartProgramTest, InAnXWindowEndsByTheSignalAndTheNextStartPrepares) {
    if (!FileSystem::exists(kXvfb))
        GTEST_SKIP() << kXvfb << " is not installed";
    // A display number no other server holds.
    int number = 140;
    while (FileSystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           FileSystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        ++number;
    display = ":" + std::to_string(number);
    ChildProcess server({kXvfb, display, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    ASSERT_TRUE(
        waitUntil([&] { return FileSystem::exists("/tmp/.X11-unix/X" + std::to_string(number)); }, 30))
        << "Xvfb did not start";
    // The window's own moments: the signal handling is the unseen window's.
    interruptAtEachMoment(FrontEnd::xWindow, {"the home claimed, the page helper starting",
                                              "the frames being unpacked", "the app launched"});
}

// The window's run given too few seconds to finish preparing stops its preparation as an
// interrupted one does, and says the run went as asked.
TEST_F(InterruptedFirstStartProgramTest, AWindowWhoseSecondsRunOutWhilePreparingEndsWithCodeZero) {
    const std::string home = scratch.file("home");
    const auto run = firstStart(FrontEnd::unseenWindow, home, "0.3");
    ASSERT_GT(run->pid(), 0);
    const auto status = endOf(*run, 60);
    ASSERT_TRUE(status) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "it ended by " << describe(*status);
    expectWholeFilesThenANextStart(home);
}

} // namespace
