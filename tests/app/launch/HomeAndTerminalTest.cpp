// The program's claim on its home and its quiet terminal, as a user meets them: a second tuftin on
// a home in use is refused with one line and code 2 until the first one ends (a kill included); a
// home that takes no files is refused before anything is shown; and a start on a machine without
// a sound card says nothing on the terminal, its reasons going to the home's log.

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::FileSystem;
using platform::testing::ChildProcess;
using platform::testing::quoted;
using platform::testing::RunResult;
using platform::testing::runCommand;

constexpr const char* kNobody = "65534";

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Whether another process holds the lock on path.
bool lockedElsewhere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool waitUntil(const std::function<bool()>& predicate, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

class HomeAndTerminalTest : public ::testing::Test {
protected:
    // The program headless on home, with the keychain beside the test's homes.
    RunResult tuftin(const std::string& home, const std::string& arguments, const std::string& prefix = "") const {
        return runCommand(prefix + "env XDG_STATE_HOME=" + quoted(scratch.file("state")) + " " +
                          quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
                          " --home " + quoted(home) + " --store-dir " + quoted(scratch.file("store")) + " " +
                          arguments);
    }

    // The program in a window no one sees (SDL's dummy video), on the real clock, as its own
    // process.
    std::unique_ptr<ChildProcess> startInWindow(const std::string& home, const std::string& seconds) const {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{TUFTIN_PROGRAM, "--bundle", TUFTIN_BUNDLE_DIR, "--home", home, "--store-dir",
                                     scratch.file("store"), "--seconds", seconds},
            std::vector<std::string>{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                     "XDG_STATE_HOME=" + scratch.file("state")},
            std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"});
    }

    platform::testing::ScratchFolder scratch;
};

TEST_F(HomeAndTerminalTest, ASecondRunOnAHomeInUseIsRefusedUntilTheFirstIsKilled) {
    const std::string home = scratch.file("home");
    const auto first = startInWindow(home, "120");
    ASSERT_GT(first->pid(), 0);
    const std::string lock = home + "/tuftin.lock";
    ASSERT_TRUE(waitUntil([&] { return lockedElsewhere(lock); }, 60)) << "the first run never claimed its home";

    const std::string shot = scratch.file("second.png");
    const auto second = tuftin(home, "--seconds 1 --screenshot " + quoted(shot));
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_EQ(lineCount(second.output), 1u) << second.output;
    EXPECT_NE(second.output.find("'" + home + "' is in use by another tuftin (process " + std::to_string(first->pid()) +
                                 ")"),
              std::string::npos)
        << second.output;
    EXPECT_FALSE(FileSystem::exists(shot)) << "nothing is shown by the refused run";

    // A kill leaves no claim behind: the next run goes ahead on the same home.
    ASSERT_TRUE(first->kill(SIGKILL));
    const int status = first->wait();
    EXPECT_TRUE(WIFSIGNALED(status));
    const auto third = tuftin(home, "--seconds 1 --screenshot " + quoted(shot));
    EXPECT_EQ(third.status, 0) << third.output;
    EXPECT_TRUE(FileSystem::exists(shot));
    EXPECT_FALSE(lockedElsewhere(lock)) << "the claim goes with the run that ended";
}

// Each home is tried by an unprivileged user (root writes anywhere), before anything is shown:
// one line naming the home, code 2, no screenshot and nothing written into the home.
TEST_F(HomeAndTerminalTest, AHomeThatTakesNoFilesIsRefusedBeforeAnythingIsShown) {
    std::string prefix;
    if (::geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "root writes anywhere, and setpriv is not installed to run as another user";
        prefix = std::string("setpriv --reuid=") + kNobody + " --regid=" + kNobody + " --clear-groups ";
        // A checkout under a folder only root may enter (mktemp -d makes one) hides the program.
        if (std::system((prefix + "test -x " + quoted(TUFTIN_PROGRAM) + " -a -r " + quoted(TUFTIN_BUNDLE_DIR)).c_str()) != 0)
            GTEST_SKIP() << "the program's folder is closed to the unprivileged user";
    }
    std::filesystem::permissions(scratch.path(), std::filesystem::perms::all);
    const std::string state = scratch.file("state"), store = scratch.file("store"), shots = scratch.file("shots");
    for (const auto& folder : {state, store, shots}) {
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::all);
    }
    struct Case {
        const char* name;
        std::function<void(const std::string& home)> make;
    };
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                          std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                          std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
    const auto giveAway = [](const std::string& path) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
    };
    const std::vector<Case> cases = {
        {"a read-only home",
         [&](const std::string& home) {
             std::filesystem::create_directories(home);
             std::filesystem::permissions(home, readOnly);
         }},
        {"a read-only home with a lock file left from an earlier run",
         [&](const std::string& home) {
             std::filesystem::create_directories(home);
             FileSystem::writeTextAtomically(home + "/tuftin.lock", "1\n");
             giveAway(home + "/tuftin.lock");
             std::filesystem::permissions(home, readOnly);
         }},
        {"a writable home whose Documents folder is read-only",
         [&](const std::string& home) {
             std::filesystem::create_directories(home + "/Documents");
             giveAway(home);
             std::filesystem::permissions(home + "/Documents", readOnly);
         }},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = scratch.file("home" + std::to_string(index++));
        c.make(home);
        const std::string shot = shots + "/" + std::to_string(index) + ".png";
        const auto run = tuftin(home, "--seconds 1 --screenshot " + quoted(shot), prefix);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(lineCount(run.output), 1u) << run.output;
        EXPECT_NE(run.output.find("tuftin: cannot write home folder '" + home + "'"), std::string::npos)
            << run.output;
        EXPECT_FALSE(FileSystem::exists(shot));
        EXPECT_FALSE(FileSystem::exists(home + "/analytics.jsonl"));
        EXPECT_FALSE(FileSystem::exists(home + "/Documents/appSettings.plist"));
    }
}

// SDL's ALSA driver on this machine: without a sound card the library complains while it is
// probed, and those lines belong in the log. With a window no one sees, the run prints nothing.
TEST_F(HomeAndTerminalTest, AStartWithoutASoundCardLeavesTheTerminalQuietAndTheLogSaysWhy) {
    const std::string home = scratch.file("home");
    const auto run = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa XDG_STATE_HOME=" +
                                quoted(scratch.file("state")) + " " + quoted(TUFTIN_PROGRAM) + " --bundle " +
                                quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --store-dir " +
                                quoted(scratch.file("store")) + " --seconds 1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "") << "the terminal stays quiet";
    const std::string log = FileSystem::readText(home + "/tuftin.log").value_or("");
    const std::string cards = FileSystem::readText("/proc/asound/cards").value_or("");
    const bool noCard = cards.empty() || cards.find("no soundcards") != std::string::npos;
    if (noCard) {
        EXPECT_NE(log.find("ALSA: "), std::string::npos) << log;
        EXPECT_NE(log.find("no audio device"), std::string::npos) << log;
    }
}

} // namespace
