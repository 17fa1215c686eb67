// The program's claim on its home and its quiet terminal, as a user meets them: a second tuftin on
// a home in use is refused with one line and code 2 until the first one ends (a kill included); a
// home that takes no files is refused before anything is shown; and a start on a machine without
// a sound card says nothing on the terminal, its reasons going to the home's log.

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
using platform::testing::waitUntil;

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

class HomeAndTerminalTest : public ::testing::Test {
protected:
    // The program headless on home, with the keychain (under the state folder) and the store
    // folder beside the test's homes.
    RunResult tuftin(const std::string& home, const std::string& arguments, const std::string& prefix = "",
                     const std::string& state = "", const std::string& store = "") const {
        return runCommand(prefix +
                          "env XDG_STATE_HOME=" + quoted(state.empty() ? scratch.file("state") : state) +
                          " " + quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
                          " --home " + quoted(home) + " --store-dir " +
                          quoted(store.empty() ? scratch.file("store") : store) + " " + arguments);
    }
    // The start of a command running the program as an unprivileged user (root writes anywhere):
    // empty when the test already runs as one; nothing, with why in skip, when it cannot.
    std::optional<std::string> unprivileged(std::string& skip) const {
        if (::geteuid() != 0)
            return std::string();
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
            skip = "root writes anywhere, and setpriv is not installed to run as another user";
            return std::nullopt;
        }
        const std::string prefix =
            std::string("setpriv --reuid=") + kNobody + " --regid=" + kNobody + " --clear-groups ";
        // A checkout under a folder only root may enter (mktemp -d makes one) hides the program.
        if (std::system((prefix + "test -x " + quoted(TUFTIN_PROGRAM) + " -a -r " + quoted(TUFTIN_BUNDLE_DIR))
                            .c_str()) != 0) {
            skip = "the program's folder is closed to the unprivileged user";
            return std::nullopt;
        }
        return prefix;
    }
    static void giveAway(const std::string& path) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
    }
    static constexpr auto kReadOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
        std::filesystem::perms::others_read | std::filesystem::perms::others_exec;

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
// one line naming the home, code 2, no screenshot, nothing written into the home, and neither the
// store folder nor the keychain's made.
TEST_F(HomeAndTerminalTest, AHomeThatTakesNoFilesIsRefusedBeforeAnythingIsShown) {
    std::string skip;
    const auto prefix = unprivileged(skip);
    if (!prefix)
        GTEST_SKIP() << skip;
    std::filesystem::permissions(scratch.path(), std::filesystem::perms::all);
    const std::string shots = scratch.file("shots");
    std::filesystem::create_directories(shots);
    std::filesystem::permissions(shots, std::filesystem::perms::all);
    struct Case {
        const char* name;
        std::function<void(const std::string& home)> make;
    };
    const std::vector<Case> cases = {
        {"a read-only home",
         [&](const std::string& home) {
             std::filesystem::create_directories(home);
             std::filesystem::permissions(home, kReadOnly);
         }},
        {"a read-only home with a lock file left from an earlier run",
         [&](const std::string& home) {
             std::filesystem::create_directories(home);
             FileSystem::writeTextAtomically(home + "/tuftin.lock", "1\n");
             giveAway(home + "/tuftin.lock");
             std::filesystem::permissions(home, kReadOnly);
         }},
        {"a writable home whose Documents folder is read-only",
         [&](const std::string& home) {
             std::filesystem::create_directories(home + "/Documents");
             giveAway(home);
             std::filesystem::permissions(home + "/Documents", kReadOnly);
         }},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = scratch.file("home" + std::to_string(index++));
        // The state folder (the keychain's is made in it) and the store folder are not there yet.
        const std::string state = scratch.file("state" + std::to_string(index)),
                          store = scratch.file("store" + std::to_string(index));
        c.make(home);
        const std::string shot = shots + "/" + std::to_string(index) + ".png";
        const auto run = tuftin(home, "--seconds 1 --screenshot " + quoted(shot), *prefix, state, store);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(lineCount(run.output), 1u) << run.output;
        EXPECT_NE(run.output.find("tuftin: cannot write home folder '" + home + "'"), std::string::npos)
            << run.output;
        EXPECT_FALSE(FileSystem::exists(shot));
        EXPECT_FALSE(FileSystem::exists(home + "/analytics.jsonl"));
        EXPECT_FALSE(FileSystem::exists(home + "/Documents/appSettings.plist"));
        EXPECT_FALSE(FileSystem::exists(state)) << "the keychain's folder was made";
        EXPECT_FALSE(FileSystem::exists(store)) << "the store folder was made";
    }
}

// The store folder and the keychain's, shared by every home, keep purchases and tokens saved during
// the run: one that takes no files is refused as such a home is, before anything is shown and
// before the home or the other folder is made.
TEST_F(HomeAndTerminalTest, AStoreOrKeychainFolderThatTakesNoFilesIsRefusedBeforeAnythingIsShown) {
    std::string skip;
    const auto prefix = unprivileged(skip);
    if (!prefix)
        GTEST_SKIP() << skip;
    std::filesystem::permissions(scratch.path(), std::filesystem::perms::all);
    // Each case has a folder of its own holding the home, the state folder (with the keychain's)
    // and the store folder; it closes one of them and names the line the run prints.
    struct Case {
        const char* name;
        std::string store; // under the case's folder
        std::function<void(const std::string& folder)> close;
        std::string line; // "{}" stands for the case's folder
    };
    const std::vector<Case> cases = {
        {"a read-only store folder", "store",
         [](const std::string& folder) {
             std::filesystem::create_directories(folder + "/store");
             std::filesystem::permissions(folder + "/store", kReadOnly);
         },
         "tuftin: cannot write store folder '{}/store' ("},
        {"a store folder that cannot be made", "closed/store",
         [](const std::string& folder) {
             std::filesystem::create_directories(folder + "/closed");
             std::filesystem::permissions(folder + "/closed", kReadOnly);
         },
         "tuftin: cannot write store folder '{}/closed/store' ("},
        {"a read-only keychain folder", "store",
         [](const std::string& folder) {
             const std::string keychain = folder + "/state/tuftin-keychain";
             std::filesystem::create_directories(keychain);
             giveAway(keychain);
             std::filesystem::permissions(keychain, std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_exec);
         },
         "tuftin: cannot write keychain folder '{}/state/tuftin-keychain' ("},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch.file("case" + std::to_string(index++));
        for (const auto& made : {folder, folder + "/state"}) {
            std::filesystem::create_directories(made);
            std::filesystem::permissions(made, std::filesystem::perms::all);
        }
        c.close(folder);
        const std::string home = folder + "/home", shot = folder + "/shot.png";
        const std::string made[] = {home, folder + "/" + c.store, folder + "/state/tuftin-keychain"};
        std::vector<std::string> absent;
        for (const auto& path : made)
            if (!FileSystem::exists(path))
                absent.push_back(path);
        const auto run = tuftin(home, "--seconds 1 --screenshot " + quoted(shot), *prefix, folder + "/state",
                                folder + "/" + c.store);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(lineCount(run.output), 1u) << run.output;
        std::string line = c.line;
        line.replace(line.find("{}"), 2, folder);
        EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
        EXPECT_FALSE(FileSystem::exists(shot));
        EXPECT_FALSE(FileSystem::exists(home + "/analytics.jsonl"));
        for (const auto& path : absent)
            EXPECT_FALSE(FileSystem::exists(path)) << path << " was made";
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
