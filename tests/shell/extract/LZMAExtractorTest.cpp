/*
 * Checks the 7z extraction call by its return code, the files it leaves and the notices it posts.
 * The call runs on the caller's thread and returns when it is finished, but its notices wait for
 * the main loop, so tests read them through notices(). With a final path, entries go to a
 * temporary folder that then replaces the final one; with nullptr they go straight into the first
 * folder. Further tests cover the single-entry mode, the mapping of driver results and the move
 * that replaces a folder.
 */
#include "ExtractFixture.h"

#include "shell/extract/LZMAExtractor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace platform;
using namespace platform::testing;
using Kind = TestArchiveEntry::Kind;

namespace {

const std::string kStart = LZMAExtractor::kNotificationStart;
const std::string kProgress = LZMAExtractor::kNotificationProgress;
const std::string kDone = LZMAExtractor::kNotificationDone;
const std::string kFailed = LZMAExtractor::kNotificationFailed;

class LZMAExtractorTest : public ExtractFixture {
protected:
    std::vector<std::string> recordedNotices() const override { return {kStart, kProgress, kDone, kFailed}; }
    // Delivers what the extraction posted to the main loop.
    const NoticeLog& notices() {
        // Without this run log_ would lack what is still queued. Tests touch log_ directly only to
        // clear it between cases.
        runUntilIdle();
        return *log_;
    }
};

TEST_F(LZMAExtractorTest, ExtractsThroughTheTemporaryFolderAndReplacesTheFinalOne) {
    // Adds a folder entry in front and a file of another type at the end, making 3 * 4 + 2 = 14
    // entries. The folder entry names a place that later entries also use, so finding it already
    // made must be no error.
    auto entries = numberedFrames({"tuftinIdle", "tuftinTalk", "tuftinToilet"}, 4);
    entries.insert(entries.begin(), {"tuftinIdle", "", Kind::Folder});
    entries.push_back({"tuftinTalk/info.csv", "1,2,3\n"});
    const std::string archive = make7z("anim.7z", entries);
    const std::string tmp = path("tmp/Extract7z"), final = path("Documents/Animations/AnimationsTuftin");
    std::filesystem::create_directories(final + "/old");
    // Lies in a folder the archive does not have, so a merge would leave it behind and the
    // comparison below would show it.
    ASSERT_TRUE(FileSystem::writeTextAtomically(final + "/old/0001.jpg", "an older extraction"));

    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, tmp, final), LZMAExtractor::kErrorNone);

    EXPECT_EQ(filesBelow(final), filesOf(entries)) << "the older folder is replaced, not merged";
    EXPECT_FALSE(FileSystem::exists(tmp));
    // Passing kProgress leaves that name out of the list, so the order of the other notices can be
    // compared exactly. That progress came at all is checked by its count.
    EXPECT_EQ(notices().names(kProgress), (std::vector<std::string>{kStart, kDone}));
    EXPECT_GT(notices().count(kProgress), 0u);
}

TEST_F(LZMAExtractorTest, ProgressComesInStepsOfMoreThanFivePercentOfTheEntries) {
    struct Case {
        int entries;
        std::vector<int> noticeAfter; // progress = index / entries
    };
    const Case cases[] = {
        {10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // Two entries of 40 make exactly 5 %, which is not more.
        {40, {3, 6, 9, 11, 14, 16, 19, 21, 23, 25, 27, 30, 32, 35, 37}},
        {1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        log_->notices.clear();
        const std::string archive =
            make7z("p" + std::to_string(c.entries) + ".7z", numberedFrames({"f"}, c.entries));
        ASSERT_EQ(LZMAExtractor::extract7zArchive(archive, path("out" + std::to_string(c.entries)), nullptr),
                  0);
        std::vector<float> expected;
        for (int i : c.noticeAfter)
            expected.push_back(static_cast<float>(static_cast<double>(i) / c.entries));
        EXPECT_EQ(notices().values(kProgress, LZMAExtractor::kProgressKey), expected);
        EXPECT_EQ(notices().names(kProgress), (std::vector<std::string>{kStart, kDone}));
    }
}

TEST_F(LZMAExtractorTest, WithoutTemporaryFolderExtractsOverWhatIsThere) {
    const auto entries = numberedFrames({"a"}, 3);
    const std::string archive = make7z("a.7z", entries);
    const std::string final = path("final");
    std::filesystem::create_directories(final + "/a");
    // Shares its path with the second frame and must be overwritten, while keep.txt, which the
    // archive does not name, must stay.
    ASSERT_TRUE(FileSystem::writeTextAtomically(final + "/a/0002.jpg", "stale"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(final + "/keep.txt", "kept"));

    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, final, nullptr), LZMAExtractor::kErrorNone);

    auto expected = filesOf(entries);
    expected.emplace_back("keep.txt", "kept");
    // The added keep.txt has to be put in its place, since filesBelow is compared element by
    // element.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesBelow(final), expected);
    EXPECT_EQ(notices().names(kProgress), (std::vector<std::string>{kStart, kDone}));
}

TEST_F(LZMAExtractorTest, TemporaryFolderNamingTheFinalOneExtractsInPlace) {
    const auto entries = numberedFrames({"a"}, 2);
    const std::string final = path("final");
    // The trailing slash makes the two strings differ although they name one folder. Treating them
    // as two would mean clearing the final folder before the move, and with it the files just
    // extracted.
    EXPECT_EQ(LZMAExtractor::extract7zArchive(make7z("a.7z", entries), final + "/", final), 0);
    EXPECT_EQ(filesBelow(final), filesOf(entries));
}

TEST_F(LZMAExtractorTest, CancelPostsStartOnly) {
    // Set before the call, so the extraction sees the cancel at its first look. The result is the
    // general error, and no failed notice is posted, so a caller learns of the cancel from the
    // return value alone.
    std::atomic<bool> cancel{true};
    const std::string archive = make7z("a.7z", numberedFrames({"a"}, 10));
    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("tmp"), path("final"), &cancel),
              LZMAExtractor::kErrorOther);
    EXPECT_EQ(notices().names(), std::vector<std::string>{kStart});
    EXPECT_FALSE(FileSystem::exists(path("final")));
}

TEST_F(LZMAExtractorTest, OutputFileFailuresReturnTwo) {
    const std::string archive = make7z("a.7z", numberedFrames({"a"}, 3));
    // A folder where an entry's file goes.
    std::filesystem::create_directories(path("occupied/a/0002.jpg/x"));
    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("occupied"), nullptr),
              LZMAExtractor::kErrorOutputFile);
    EXPECT_TRUE(FileSystem::exists(path("occupied/a/0001.jpg"))) << "entries written so far stay";

    // A full disk.
    FileSystem::Faults faults;
    // Set after the archive is made, so only the extraction meets the full disk. Here a final path
    // is given, and the failed write must keep the move from happening.
    faults.freeSpace = 0;
    FileSystem::setFaults(faults);
    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("tmp"), path("final")),
              LZMAExtractor::kErrorOutputFile);
    EXPECT_FALSE(FileSystem::exists(path("final")));
    EXPECT_EQ(notices().count(kDone), 0u);
}

TEST_F(LZMAExtractorTest, MissingOrDamagedArchivesReturnThreeWithoutDone) {
    const std::string good = make7z("good.7z", numberedFrames({"a"}, 10));
    const std::string truncated = path("truncated.7z");
    ASSERT_TRUE(copyTruncated(good, truncated, fileSizeOf(good) / 2));
    const std::string crc = make7z("crc.7z", numberedFrames({"a"}, 10), SevenZipMethod::Store);
    // With Store the packed bytes are the contents themselves, 700 for each entry. The fourth
    // covers 2100 to 2799, and 3 * 700 + 5 = 2105 falls inside it.
    ASSERT_TRUE(flipByte(crc, k7zPackedDataOffset + 3 * 700 + 5)); // inside the fourth entry
    const std::string text = path("text.7z");
    ASSERT_TRUE(FileSystem::writeTextAtomically(text, "plain text, no archive"));

    for (const std::string& archive : {path("missing.7z"), truncated, crc, text}) {
        SCOPED_TRACE(archive);
        log_->notices.clear();
        EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("tmp"), path("final")),
                  LZMAExtractor::kErrorOther);
        // Start is posted even for an archive that does not exist, and nothing follows it:
        // failures while reading are told by the return code, not by a failed notice.
        EXPECT_EQ(notices().names(kProgress), std::vector<std::string>{kStart});
        EXPECT_FALSE(FileSystem::exists(path("final")));
    }
    // All four cases share this folder and none clears it. The missing, truncated and text
    // archives add no file, so the three come from the checksum case, whose damaged fourth entry
    // must not remain.
    EXPECT_EQ(filesBelow(path("tmp")).size(), 3u) << "the three entries before the damaged one stay";
}

TEST_F(LZMAExtractorTest, EntriesLeadingOutOfTheTargetAreRefused) {
    const std::string outside = path("outside/evil.txt");
    const std::vector<std::string> names = {"../evil.txt", "a/../../evil.txt", outside,
                                            "a/../../outside/evil.txt"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // The good first entry makes sure that one refused name fails the whole archive, so that
        // no final folder appears even though something could be moved.
        const std::string archive = make7z("t.7z", {{"a/0001.jpg", "fine"}, {name, "escaped"}});
        // Both ways are tried for each name: through a temporary folder and directly. The targets
        // lie one level below the test's root, so "../evil.txt" would land in work and still be
        // found by the checks.
        EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("work/tmp"), path("work/final")),
                  LZMAExtractor::kErrorOther);
        EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("work/direct"), nullptr),
                  LZMAExtractor::kErrorOther);
        EXPECT_FALSE(FileSystem::exists(path("evil.txt")));
        EXPECT_FALSE(FileSystem::exists(path("work/evil.txt")));
        EXPECT_FALSE(FileSystem::exists(outside));
        EXPECT_FALSE(FileSystem::exists(path("work/final")));
    }
    // ".." inside a name that does not climb ("a..b") is an ordinary name.
    EXPECT_EQ(LZMAExtractor::extract7zArchive(make7z("ok.7z", {{"a..b/c..", "ok"}}), path("ok"), nullptr), 0);
    EXPECT_EQ(readWholeFile(path("ok/a..b/c..")), "ok");
}

TEST_F(LZMAExtractorTest, FoldersAreMadeButLinksAreNot) {
    // No entry exists for "empty", "deep" or "deep/er", so parents have to be made from the names
    // alone. For the link, the contents are the path it would point to.
    const std::string archive = make7z("l.7z", {{"empty/folder", "", Kind::Folder},
                                                {"deep/er/file.txt", "text"},
                                                {"deep/link", "/etc/passwd", Kind::Symlink}});
    // A link is passed over, not refused: the call still succeeds.
    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("out"), nullptr), 0);
    EXPECT_TRUE(FileSystem::isDirectory(path("out/empty/folder")));
    EXPECT_EQ(readWholeFile(path("out/deep/er/file.txt")), "text");
    struct stat st {};
    // lstat looks at the link itself. stat would follow it and could not tell a missing link from
    // one whose target is missing.
    EXPECT_NE(::lstat(path("out/deep/link").c_str(), &st), 0);
}

TEST_F(LZMAExtractorTest, TargetFolderThatCannotBeMadeReturnsOneWithoutNotices) {
    ASSERT_TRUE(FileSystem::writeTextAtomically(path("file"), "a file, not a folder"));
    const std::string archive = make7z("a.7z", numberedFrames({"a"}, 2));
    // A plain file stands where the parent folder should be, so nothing can be made below it.
    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("file/tmp"), path("final")),
              LZMAExtractor::kErrorFolder);
    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("file/final"), nullptr),
              LZMAExtractor::kErrorFolder);
    // Not even start is posted, so the folder has to be made before the first notice goes out.
    EXPECT_TRUE(notices().notices.empty());
}

TEST_F(LZMAExtractorTest, FailedMoveToTheFinalPathPostsFailed) {
    const std::string archive = make7z("a.7z", numberedFrames({"a"}, 2));
    FileSystem::Faults faults;
    // Only the final path fails, so unpacking into tmp succeeds and the error arises in the move.
    faults.failUnder = {path("final")};
    FileSystem::setFaults(faults);
    EXPECT_EQ(LZMAExtractor::extract7zArchive(archive, path("tmp"), path("final")),
              LZMAExtractor::kErrorFolder);
    // Unlike errors during unpacking, which post only start, a failed move ends with a failed
    // notice.
    EXPECT_EQ(notices().names(kProgress), (std::vector<std::string>{kStart, kFailed}));
}

TEST_F(LZMAExtractorTest, TwoExtractionsRunAtOnceOnTwoThreads) {
    const auto first = numberedFrames({"one", "two"}, 40, 4000);
    const auto second = numberedFrames({"three"}, 60, 3000);
    const std::string a = make7z("a.7z", first), b = make7z("b.7z", second);
    // -1 is none of the result codes, so a thread that never stored its result would show.
    int resultA = -1, resultB = -1;
    std::thread ta([&] { resultA = LZMAExtractor::extract7zArchive(a, path("tmpA"), path("finalA")); });
    std::thread tb([&] { resultB = LZMAExtractor::extract7zArchive(b, path("tmpB"), path("finalB")); });
    // Both joins come before the results are read, since the plain ints are written by the other
    // threads. The main loop also runs only afterwards, so all notices are delivered on this
    // thread.
    ta.join();
    tb.join();
    EXPECT_EQ(resultA, 0);
    EXPECT_EQ(resultB, 0);
    EXPECT_EQ(filesBelow(path("finalA")), filesOf(first));
    EXPECT_EQ(filesBelow(path("finalB")), filesOf(second));
    EXPECT_EQ(notices().count(kDone), 2u);
}

TEST_F(LZMAExtractorTest, SingleEntryModeWritesOnlyTheNamedEntry) {
    const auto entries = numberedFrames({"a", "b"}, 5);
    const std::string archive = make7z("a.7z", entries);
    std::filesystem::create_directories(path("out"));
    EXPECT_TRUE(LZMAExtractor::extractArchiveEntry(archive, "b/0003.jpg", path("out/frame.jpg")));
    // The frames are listed folder by folder: 0 to 4 belong to a, 5 to 9 to b, so index 7 is
    // b/0003.jpg. It is written under the given path, not under its own name.
    EXPECT_EQ(filesBelow(path("out")),
              (std::vector<std::pair<std::string, std::string>>{{"frame.jpg", entries[7].contents}}));

    EXPECT_FALSE(LZMAExtractor::extractArchiveEntry(archive, "b/0009.jpg", path("out/none.jpg")))
        << "an entry that is not there is no success";
    EXPECT_FALSE(FileSystem::exists(path("out/none.jpg")));
    EXPECT_FALSE(LZMAExtractor::extractArchiveEntry(path("missing.7z"), "a/0001.jpg", path("out/x.jpg")));
}

TEST(LZMAExtractorCodesTest, DriverResultsMapToThreeErrorCodes) {
    // Only 0 and 11 have a result of their own; the other values tried, known or not, fall to the
    // general code 3. Folder errors, code 1, do not come from this mapping.
    const std::pair<int, int> cases[] = {{0, 0}, {11, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {1000, 3}, {17, 3}};
    for (auto [driver, code] : cases)
        EXPECT_EQ(LZMAExtractor::getQZError(driver), code) << driver;
}

TEST_F(LZMAExtractorTest, MoveFileReplacesTheDestinationAndMakesItsParent) {
    std::filesystem::create_directories(path("src/sub"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(path("src/sub/f"), "new"));
    std::filesystem::create_directories(path("dst/old"));
    // The destination exists and has to give way to the source as a whole.
    EXPECT_TRUE(LZMAExtractor::moveFile(path("src"), path("dst/old")));
    EXPECT_EQ(readWholeFile(path("dst/old/sub/f")), "new");
    // Moves the result of the first call on, into a folder whose parents do not exist yet.
    EXPECT_TRUE(LZMAExtractor::moveFile(path("dst/old"), path("made/parent/here")));
    EXPECT_EQ(readWholeFile(path("made/parent/here/sub/f")), "new");

    // The source must be looked up before the destination is cleared, or a wrong path would cost
    // the existing files.
    EXPECT_FALSE(LZMAExtractor::moveFile(path("missing"), path("made/parent/here")));
    EXPECT_TRUE(FileSystem::exists(path("made/parent/here/sub/f"))) << "nothing removed for a missing source";
}

} // namespace
