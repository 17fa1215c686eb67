/*
 * Exercises FileSystem on real files in the fixture's folder: atomic writes, injected faults,
 * dates, moves, set-aside copies and listings. The fixture supplies path(), the home_ folder, a
 * settable clock and restart(). Faults and the clock are state that FileSystem shares with the
 * test, so the order of steps matters: a numbered fault counts writes from the moment it is set,
 * and a file takes the clock's time at the write.
 */
#include "DataFixture.h"

#include "platform/foundation/files/FileSystem.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/time.h>

using namespace platform;

namespace {
class FileSystemTest : public DataFixture {};

// A file that can't be read yields a marker instead of an empty optional, so a failed comparison
// prints something readable.
std::string text(const std::string& path) { return FileSystem::readText(path).value_or("<missing>"); }

// Write number 0 fails no write by count, which lets a test try a folder fault or a full disk
// alone. Leaving out the space simulates no limit.
FileSystem::Faults failing(int writeNumber, std::vector<std::string> under = {}, std::optional<std::uint64_t> space = {}) {
    FileSystem::Faults faults;
    faults.failWriteNumber = writeNumber;
    faults.failUnder = std::move(under);
    faults.freeSpace = space;
    return faults;
}
} // namespace

TEST_F(FileSystemTest, FailedAtomicWriteLeavesOldFileWholeAndNoTemporary) {
    const std::string file = path("status.plist");
    ASSERT_TRUE(FileSystem::writeTextAtomically(file, "old contents"));

    // Counting starts here: the write above is not included, the next is the 1st, and the one
    // after it fails.
    FileSystem::setFaults(failing(2));
    EXPECT_TRUE(FileSystem::writeTextAtomically(file, "first")); // the 1st write passes
    Error error;
    EXPECT_FALSE(FileSystem::writeTextAtomically(file, "second, much longer than the first", &error));
    EXPECT_EQ(error.domain, "NSPOSIXErrorDomain");
    EXPECT_EQ(error.code, EIO);
    EXPECT_EQ(text(file), "first");
    // The folder is listed as well as the file read, because a temporary left behind by the failed
    // write would show up only here.
    EXPECT_EQ(FileSystem::contentsOfDirectory(home_), std::vector<std::string>{"status.plist"});
    EXPECT_TRUE(FileSystem::writeTextAtomically(file, "third")); // only the k-th write fails
    EXPECT_EQ(text(file), "third");
}

TEST_F(FileSystemTest, FaultsUnderAFolderAndFullDisk) {
    ASSERT_TRUE(FileSystem::createDirectories(path("caches")));
    FileSystem::setFaults(failing(0, {path("caches")}));
    EXPECT_FALSE(FileSystem::writeTextAtomically(path("caches/a"), "x"));
    EXPECT_FALSE(FileSystem::appendToFile(path("caches/log"), "x"));
    EXPECT_FALSE(FileSystem::createDirectories(path("caches/sub")));
    EXPECT_TRUE(FileSystem::writeTextAtomically(path("cachesX"), "x")); // a sibling, not under it
    EXPECT_FALSE(FileSystem::exists(path("caches/a")));

    // With 4 bytes free, the 5-byte text fails with ENOSPC and the 4-byte one still goes through:
    // filling the space exactly is allowed.
    FileSystem::setFaults(failing(0, {}, 4));
    EXPECT_EQ(FileSystem::freeSpace(home_), 4u);
    Error error;
    EXPECT_FALSE(FileSystem::writeTextAtomically(path("big"), "12345", &error));
    EXPECT_EQ(error.code, ENOSPC);
    EXPECT_TRUE(FileSystem::writeTextAtomically(path("small"), "1234"));

    FileSystem::resetFaults();
    EXPECT_TRUE(FileSystem::writeTextAtomically(path("caches/a"), "x"));
    EXPECT_GT(FileSystem::freeSpace(home_).value_or(0), 4u);
}

TEST_F(FileSystemTest, ModificationDatesComeFromTheClockAndSurviveRestart) {
    const std::string file = path("grid.json");
    // A quarter second is exact in binary, so the date can be compared with plain equality.
    clock_->set(123456.25);
    ASSERT_TRUE(FileSystem::writeTextAtomically(file, "{}"));
    EXPECT_EQ(FileSystem::modificationDate(file), 123456.25);

    clock_->set(200000);
    ASSERT_TRUE(FileSystem::appendToFile(file, " "));
    EXPECT_EQ(FileSystem::modificationDate(file), 200000);

    FileSystem::setModificationDate(file, -50.5); // before the reference date
    EXPECT_EQ(FileSystem::modificationDate(file), -50.5);

    // The stamp is the file's own time too, so a new process reads it back.
    restart();
    // After the restart the date comes from the file system's own time, hence a tolerance of a
    // microsecond where the checks above are exact.
    EXPECT_NEAR(FileSystem::modificationDate(file).value_or(0), -50.5, 1e-6);
    EXPECT_FALSE(FileSystem::modificationDate(path("missing")).has_value());
}

TEST_F(FileSystemTest, FileWrittenBySomeoneElseReportsItsOwnTime) {
    const std::string file = path("movie.mp4");
    ASSERT_TRUE(FileSystem::writeTextAtomically(file, "a"));
    // The clock has not been set in this test, so the stamp is the fixture's starting time, 1000.
    EXPECT_EQ(FileSystem::modificationDate(file), 1000);
    // Another library rewrites it and the file time moves on: the old stamp no longer applies.
    const timeval later[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimes(file.c_str(), later), 0);
    // utimes counts from 1970 and modificationDate from 2001, so the expected date is the file
    // time less the seconds between the two.
    EXPECT_DOUBLE_EQ(FileSystem::modificationDate(file).value_or(0), 1700000000 - Date::kSecondsFrom1970To2001);
}

TEST_F(FileSystemTest, MoveAndCopyKeepDatesAndRefuseToOverwrite) {
    ASSERT_TRUE(FileSystem::createDirectories(path("a/b")));
    ASSERT_TRUE(FileSystem::writeTextAtomically(path("a/b/f"), "data"));
    // Moving the clock on separates the two outcomes: a move or copy that stamped afresh would
    // report 5000, one that keeps the date reports 1000.
    clock_->set(5000);
    EXPECT_TRUE(FileSystem::moveItem(path("a"), path("moved")));
    // The folder was moved, not the file, so dates have to follow everything beneath a moved
    // folder.
    EXPECT_EQ(FileSystem::modificationDate(path("moved/b/f")), 1000);
    EXPECT_TRUE(FileSystem::copyItem(path("moved/b/f"), path("copy")));
    EXPECT_EQ(FileSystem::modificationDate(path("copy")), 1000);
    EXPECT_EQ(text(path("copy")), "data");

    Error error;
    EXPECT_FALSE(FileSystem::moveItem(path("copy"), path("moved/b/f"), &error));
    EXPECT_EQ(error.code, EEXIST);
    EXPECT_FALSE(FileSystem::copyItem(path("nothing"), path("x")));
    EXPECT_TRUE(FileSystem::removeItem(path("moved")));
    // The first removal took the folder with its contents; removing what is no longer there
    // reports failure.
    EXPECT_FALSE(FileSystem::removeItem(path("moved")));
    EXPECT_FALSE(FileSystem::exists(path("moved/b/f")));
}

TEST_F(FileSystemTest, SetAsideNeverOverwritesAnEarlierOne) {
    const std::string file = path("appSettings.plist");
    ASSERT_TRUE(FileSystem::writeTextAtomically(file, "bad 1"));
    EXPECT_EQ(FileSystem::setAside(file), file + ".corrupt-1");
    ASSERT_TRUE(FileSystem::writeTextAtomically(file, "bad 2"));
    EXPECT_EQ(FileSystem::setAside(file), file + ".corrupt-2");
    // Setting aside moves the file instead of copying it, which leaves the name free for a new
    // one.
    EXPECT_FALSE(FileSystem::exists(file));
    EXPECT_EQ(text(file + ".corrupt-1"), "bad 1");
    EXPECT_EQ(text(file + ".corrupt-2"), "bad 2");
    EXPECT_FALSE(FileSystem::setAside(file).has_value());
}

TEST_F(FileSystemTest, ReadsAndListings) {
    ASSERT_TRUE(FileSystem::createDirectories(path("d")));
    // Created out of order, so the sorted listing below can't come from creation order.
    for (const char* name : {"b", ".hidden", "a"})
        ASSERT_TRUE(FileSystem::writeTextAtomically(path("d/") + name, name));
    // Hidden names are listed too, and '.' sorts before the letters. The extra parentheses keep
    // the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(FileSystem::contentsOfDirectory(path("d")), (std::vector<std::string>{".hidden", "a", "b"}));
    // A missing folder and an empty one look the same to the caller.
    EXPECT_TRUE(FileSystem::contentsOfDirectory(path("none")).empty());
    EXPECT_FALSE(FileSystem::readFile(path("d")).has_value()); // a folder is not a file
    EXPECT_FALSE(FileSystem::readFile(path("none")).has_value());
    EXPECT_EQ(FileSystem::fileSize(path("d/a")), 1u);
    EXPECT_FALSE(FileSystem::writeTextAtomically(path("no/such/folder/f"), "x")); // folders are not made implicitly

    struct stat st {};
    ASSERT_EQ(::stat(path("d/a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    EXPECT_FALSE(FileSystem::isExcludedFromBackup(path("d/a")));
    EXPECT_TRUE(FileSystem::setExcludedFromBackup(path("d/a"), true));
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(path("d/a")));
    EXPECT_TRUE(FileSystem::setExcludedFromBackup(path("d/a"), false));
    EXPECT_FALSE(FileSystem::isExcludedFromBackup(path("d/a")));
    EXPECT_FALSE(FileSystem::setExcludedFromBackup(path("none"), true));
}
