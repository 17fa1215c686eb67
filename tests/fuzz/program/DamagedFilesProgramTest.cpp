// Fuzz findings in files the program reads at start, written over those files in a new home: the
// program starts, sets the damaged file aside (its bytes kept), and goes on with a fresh one.

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/PropertyList.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::testing::quoted;
using platform::testing::runCommand;

const std::string kCorpus = TUFTIN_FUZZ_CORPUS;

// The file's set-aside copies in its folder (any name that starts with the file's and is longer).
std::vector<std::string> setAsideCopies(const std::string& path) {
    std::vector<std::string> copies;
    const std::filesystem::path file(path);
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (const auto name = entry.path().filename().string();
            name.size() > file.filename().string().size() && name.starts_with(file.filename().string()))
            copies.push_back(entry.path().string());
    return copies;
}

TEST(DamagedFilesProgramTest, AListWhoseKeyHoldsNulIsSetAsideAndTheProgramGoesOn) {
    // A binary property list whose one dictionary key is "a" followed by U+0000.
    const auto damaged = platform::FileSystem::readFile(kCorpus + "/plist/crash-nul-key.bin");
    ASSERT_TRUE(damaged);
    for (const std::string file : {"Documents/characterStatus.plist", "Library/Preferences/tuftin.plist"}) {
        SCOPED_TRACE(file);
        platform::testing::ScratchFolder scratch;
        const std::string home = scratch.file("home");
        const std::string path = home + "/" + file;
        ASSERT_TRUE(platform::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string()));
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, *damaged));

        const auto run = runCommand(quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
                                    " --home " + quoted(home) + " --seconds 3");
        ASSERT_EQ(run.status, 0) << run.output;

        const auto copies = setAsideCopies(path);
        ASSERT_EQ(copies.size(), 1u) << "set aside once";
        EXPECT_EQ(platform::FileSystem::readFile(copies.front()), damaged) << "its bytes kept";
        // Written again by the run, readable this time.
        const auto fresh = platform::PropertyList::readFile(path);
        ASSERT_TRUE(fresh && fresh->isDictionary());
    }
}

} // namespace
