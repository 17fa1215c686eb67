// A new home whose animation frames cannot be unpacked, as a user meets it: the terminal stays
// quiet (the reader's complaints go to the home's log), and the user is told the cause: the
// archive library missing from the system (named, so it can be installed), or a damaged archive.

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

namespace {

using platform::FileSystem;
using platform::testing::quoted;
using platform::testing::runCommand;

constexpr const char* kTold = "the user is told: ";

// The log's line saying what the user was told, from kTold on; "" when there is none.
std::string toldLine(const std::string& log) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find(kTold); at != std::string::npos)
            return line.substr(at + std::string(kTold).size());
    return "";
}

TEST(PreparationFailureProgramTest, TheTerminalStaysQuietAndTheUserLearnsTheCause) {
    platform::testing::ScratchFolder scratch;
    // Found first through LD_LIBRARY_PATH, an empty file, which the loader refuses.
    const std::string noLibrary = scratch.file("no-libarchive");
    std::filesystem::create_directories(noLibrary);
    ASSERT_TRUE(FileSystem::writeTextAtomically(noLibrary + "/libarchive.so.13", ""));
    // The bundle (linked file by file where the file system allows), with junk after the frames
    // archive's signature.
    const std::string damagedBundle = scratch.file("bundle");
    std::error_code linking;
    std::filesystem::copy(
        TUFTIN_BUNDLE_DIR, damagedBundle,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links, linking);
    if (linking) {
        std::filesystem::remove_all(damagedBundle);
        std::filesystem::copy(TUFTIN_BUNDLE_DIR, damagedBundle, std::filesystem::copy_options::recursive);
    }
    std::string junk("7z\xBC\xAF\x27\x1C", 6);
    junk += std::string(4096, '\x5a');
    ASSERT_TRUE(FileSystem::writeTextAtomically(damagedBundle + "/AnimationsTuftin.7z", junk));

    const struct {
        const char* name;
        std::string environment;
        std::string bundle;
        const char* told; // a part of the message
    } cases[] = {
        {"libarchive missing", "LD_LIBRARY_PATH=" + quoted(noLibrary), TUFTIN_BUNDLE_DIR,
         "the system library libarchive.so.13 is missing"},
        {"a damaged archive", "", damagedBundle, "its archive is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = scratch.file(std::string("home-") + c.name);
        const auto run =
            runCommand("env " + c.environment + " XDG_STATE_HOME=" + quoted(scratch.file("state")) + " " +
                       quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(c.bundle) + " --home " +
                       quoted(home) + " --store-dir " + quoted(scratch.file("store")) + " --seconds 2");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "") << "the terminal stays quiet";
        const std::string log = FileSystem::readText(home + "/tuftin.log").value_or("");
        EXPECT_NE(toldLine(log).find(c.told), std::string::npos) << log;
        EXPECT_NE(log.find("7z extraction: ERROR: "), std::string::npos)
            << "the reader's reason is kept" << log;
    }
}

} // namespace
