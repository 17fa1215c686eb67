// Fuzz findings in files the program reads at start, written over those files in a new home: the
// program starts, sets the damaged file aside (its bytes kept), and goes on with a fresh one.

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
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

// Writes the damaged bytes as the home's file, runs the program, and expects the file set aside
// once with its bytes kept and written again, readable; a second start reads the new file and
// leaves the set-aside copy alone.
void expectSetAsideAndReplaced(const platform::Data& damaged, const std::string& file) {
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    const std::string path = home + "/" + file;
    ASSERT_TRUE(platform::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string()));
    ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, damaged));

    const std::string start = quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
                              " --home " + quoted(home) + " --seconds 3";
    const auto run = runCommand(start);
    ASSERT_EQ(run.status, 0) << run.output;

    const auto copies = setAsideCopies(path);
    ASSERT_EQ(copies.size(), 1u) << "set aside once";
    EXPECT_EQ(platform::FileSystem::readFile(copies.front()), damaged) << "its bytes kept";
    // Written again by the run, readable this time.
    const auto fresh = platform::PropertyList::readFile(path);
    ASSERT_TRUE(fresh && fresh->isDictionary());

    const std::string logPath = home + "/tuftin.log";
    const std::size_t logged = platform::FileSystem::readText(logPath).value_or("").size();
    const auto again = runCommand(start);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(setAsideCopies(path), copies) << "nothing set aside at the next start";
    const std::string log = platform::FileSystem::readText(logPath).value_or("");
    const std::string nextLog = log.size() >= logged ? log.substr(logged) : log;
    EXPECT_EQ(nextLog.find("cannot be read"), std::string::npos) << nextLog;
}

TEST(DamagedFilesProgramTest, AListWhoseKeyHoldsNulIsSetAsideAndTheProgramGoesOn) {
    // A binary property list whose one dictionary key is "a" followed by U+0000.
    const auto damaged = platform::FileSystem::readFile(kCorpus + "/plist/crash-nul-key.bin");
    ASSERT_TRUE(damaged);
    for (const std::string file : {"Documents/characterStatus.plist", "Library/Preferences/tuftin.plist"}) {
        SCOPED_TRACE(file);
        expectSetAsideAndReplaced(*damaged, file);
    }
}

// Lists nested past any stack or multiplying through shared references, as the status record,
// the settings record and the preferences: each is set aside at start like any damaged file, and
// the program goes on.
TEST(DamagedFilesProgramTest, DeepAndMultiplyingListsAreSetAsideAndTheProgramGoesOn) {
    const struct {
        const char* seed; // in the corpus
        const char* file; // in the home
    } cases[] = {
        {"plist/seed-deep.bin", "Documents/characterStatus.plist"},
        {"plist/seed-deep.bin", "Library/Preferences/tuftin.plist"},
        {"plist/seed-doubling.bin", "Library/Preferences/tuftin.plist"},
        {"keyed_archive/seed-multiplying.bin", "Documents/characterStatus.plist"},
        {"plist/slow-shared-pairs.bin", "Documents/characterStatus.plist"},
        {"plist/slow-shared-pairs.bin", "Documents/appSettings.plist"},
        {"plist/slow-shared-pairs.bin", "Library/Preferences/tuftin.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.seed) + " as " + c.file);
        const auto damaged = platform::FileSystem::readFile(kCorpus + "/" + c.seed);
        ASSERT_TRUE(damaged);
        expectSetAsideAndReplaced(*damaged, c.file);
    }
}

} // namespace
