/*
 * Runs zip and 7z extractions from start to end and checks three results together: the files in
 * the target folder, whether the archive still exists, and the notices posted. A test builds an
 * archive with the fixture, starts an ExtractZip whose notices carry item_, and runs the main
 * loop, because what follows the start notice is delivered there. The notices gather in log_, so
 * tests that loop over cases clear it first. Success, cancel and a damaged archive remove the
 * archive, while a failed write keeps it for another try.
 */
#include "ExtractFixture.h"

#include "shell/extract/ExtractZip.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/ManualExecutor.h"
#include "platform/foundation/threads/ThreadExecutor.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::testing;
using Kind = TestArchiveEntry::Kind;

namespace {

const std::string kStart = ExtractZip::kNotificationStart;
const std::string kProgress = ExtractZip::kNotificationProgress;
const std::string kDone = ExtractZip::kNotificationDone;
const std::string kFailed = ExtractZip::kNotificationFailed;

// Empty because only identity matters: two instances stand for two different downloads.
class Download : public Object {};

class ExtractZipTest : public ExtractFixture {
protected:
    std::vector<std::string> recordedNotices() const override { return {kStart, kProgress, kDone, kFailed}; }

    // Starts an extraction of archive into "out" and runs the main loop until it has ended.
    std::shared_ptr<ExtractZip> extract(const std::string& archive, bool use7Zip = false) {
        auto extractor = ExtractZip::create(archive, path("out"), item_);
        extractor->setUse7Zip(use7Zip);
        extractor->startExtracting();
        runUntilIdle();
        return extractor;
    }
    // Start has to come first and the given name last, with any number of progress notices
    // between. The ASSERT leaves this helper on an empty log, since front() and back() need an
    // element. The object is compared as a pointer, so a notice for an equal-looking but different
    // download would fail.
    void expectEndedWith(const std::string& last) const {
        ASSERT_FALSE(log_->notices.empty());
        EXPECT_EQ(log_->notices.front().name, kStart);
        EXPECT_EQ(log_->notices.back().name, last);
        for (const auto& n : log_->notices)
            EXPECT_EQ(n.object, item_) << n.name;
    }
    // Needs a log that is not empty, so expectEndedWith(kFailed) is called first. The reference
    // points into the log and is invalid after the next clear().
    const Notice& failure() const { return log_->notices.back(); }

    std::shared_ptr<Object> item_ = std::make_shared<Download>();
};

TEST_F(ExtractZipTest, ExtractsEveryFileInPiecesAndRemovesTheArchive) {
    // The image has 3 * 16384 + 17 = 49169 bytes, so pieces of 16384 leave a short last one of 17.
    // Its folder "pages/img" has no entry of its own and must be made on the way. The empty
    // readme.txt must still appear as a file.
    const std::vector<TestArchiveEntry> entries = {{"pages", "", Kind::Folder},
                                                   {"pages/index.html", "<html>news</html>"},
                                                   {"pages/img/big.png", std::string(3 * 16384 + 17, 'p')},
                                                   {"readme.txt", ""}};
    const std::string archive = makeZip("addon.zip", entries);
    extract(archive);
    EXPECT_EQ(filesBelow(path("out")), filesOf(entries));
    EXPECT_FALSE(FileSystem::exists(archive));
    expectEndedWith(kDone);
    EXPECT_EQ(log_->count(kFailed), 0u);
}

TEST_F(ExtractZipTest, StartIsPostedOnTheCallingThreadBeforeTheWork) {
    auto extractor = ExtractZip::create(makeZip("a.zip", {{"a", "a"}}), path("out"), item_);
    extractor->startExtracting();
    EXPECT_EQ(log_->names(), std::vector<std::string>{kStart}) << "the rest waits for the main loop";
    runUntilIdle();
    // No progress here: the single entry would report 0 / 1 = 0, which is below the step of 0.05.
    EXPECT_EQ(log_->names(), (std::vector<std::string>{kStart, kDone}));
}

TEST_F(ExtractZipTest, ZipOfFoldersOnlyWritesNoFileAndIsDone) {
    const std::string archive = makeZip("f.zip", {{"a", "", Kind::Folder}, {"a/b", "", Kind::Folder}});
    extract(archive);
    EXPECT_TRUE(filesBelow(path("out")).empty());
    // Folders report no progress. The second of the two entries would give 1 / 2 = 0.5, well over
    // the step, yet only start and done are expected.
    EXPECT_EQ(log_->names(), (std::vector<std::string>{kStart, kDone}));
    EXPECT_FALSE(FileSystem::exists(archive));
}

TEST_F(ExtractZipTest, ProgressIsThrottledToStepsOfFivePercent) {
    std::vector<TestArchiveEntry> entries;
    for (int i = 0; i < 100; ++i)
        entries.push_back({"f" + std::to_string(i), "x"});
    extract(makeZip("p.zip", entries));
    // Entry i posts i / 100 after it is written; values less than 0.05 above the last are dropped.
    std::vector<float> expected;
    // The gaps are not all 5 because the values are floats: 0.20f - 0.15f is about 0.049999997,
    // just under 0.05, so 20 is dropped and 21 is posted. From 39 to 44 the difference rounds to
    // slightly more than 0.05 and passes.
    for (int i : {5, 10, 15, 21, 27, 33, 39, 44, 49, 54, 60, 66, 72, 78, 83, 88, 93, 98})
        expected.push_back(static_cast<float>(i) / 100.0f);
    EXPECT_EQ(log_->values(kProgress, "progress"), expected);
    expectEndedWith(kDone);
}

TEST_F(ExtractZipTest, CancelRemovesTheArchiveAndPostsNothingMore) {
    // Holds the work back until runAll(), which fixes the order: the cancel comes after the start
    // and before the first entry is touched.
    auto executor = std::make_shared<ManualExecutor>();
    Executor::setShared(executor);
    for (bool use7Zip : {false, true}) {
        SCOPED_TRACE(use7Zip);
        log_->notices.clear();
        const auto entries = numberedFrames({"a"}, 10);
        const std::string archive = use7Zip ? make7z("c.7z", entries) : makeZip("c.zip", entries);
        auto extractor = ExtractZip::create(archive, path("out"), item_);
        extractor->setUse7Zip(use7Zip);
        extractor->startExtracting();
        // A cancel for another download changes nothing.
        NotificationCenter::defaultCenter().post(ExtractZip::kCancelNotification,
                                                 std::make_shared<Download>());
        // A call that answers false must leave the extraction open to a later cancel, as the next
        // notice shows.
        EXPECT_FALSE(extractor->cancelAndLock());
        NotificationCenter::defaultCenter().post(ExtractZip::kCancelNotification, item_);
        EXPECT_TRUE(extractor->cancelAndLock());
        // Only now does the queued work run. It has to find the cancel already made, write no
        // file, remove the archive and post neither done nor failed.
        executor->runAll();
        runUntilIdle();
        EXPECT_EQ(log_->names(), std::vector<std::string>{kStart});
        EXPECT_FALSE(FileSystem::exists(archive));
        EXPECT_TRUE(filesBelow(path("out")).empty());
    }
}

TEST_F(ExtractZipTest, WriteFailureIsNoFreeSpaceAndKeepsTheArchive) {
    FileSystem::Faults faults;
    // Fewer bytes than one frame needs, so the archive is sound and only the writing fails.
    faults.freeSpace = 10;
    FileSystem::setFaults(faults);
    for (bool use7Zip : {false, true}) {
        SCOPED_TRACE(use7Zip);
        log_->notices.clear();
        const auto entries = numberedFrames({"a"}, 3);
        const std::string archive = use7Zip ? make7z("w.7z", entries) : makeZip("w.zip", entries);
        extract(archive, use7Zip);
        expectEndedWith(kFailed);
        // A filled userInfo is what tells a receiver about the full disk; a damaged archive fails
        // with an empty one.
        EXPECT_EQ(failure().userInfo.get("error").asString(), "No free space left on device.");
        EXPECT_EQ(failure().userInfo.get("stopExtracting").asString(), "true");
        EXPECT_TRUE(FileSystem::exists(archive)) << "kept for another try";
        EXPECT_TRUE(filesBelow(path("out")).empty()) << "no partial file stays";
    }
}

TEST_F(ExtractZipTest, DamagedArchivesFailAsOtherAndAreRemoved) {
    const auto entries = numberedFrames({"a"}, 4, 2000);
    const std::string good = makeZip("good.zip", entries, /*stored=*/true);
    const std::string flipped = path("flipped.zip");
    ASSERT_TRUE(copyTruncated(good, flipped, fileSizeOf(good)));
    // A local zip header takes 30 bytes and the name "a/0001.jpg" 10, so the flipped byte is
    // number 1000 of the 2000 stored ones. Since the entry is stored, nothing but its checksum can
    // reveal the change.
    ASSERT_TRUE(flipByte(flipped, 30 + 10 + 1000)); // the first entry's stored bytes
    const std::string truncated = path("truncated.zip");
    // Cuts off the end record of the zip directory, which lies at the very end of the file.
    ASSERT_TRUE(copyTruncated(good, truncated, fileSizeOf(good) - 100));
    const std::string text = path("text.zip");
    ASSERT_TRUE(FileSystem::writeTextAtomically(text, "no zip here"));
    const std::string crc7z = make7z("crc.7z", entries, SevenZipMethod::Store);
    ASSERT_TRUE(flipByte(crc7z, k7zPackedDataOffset + 100));
    // Over its budget while unpacking: the archive's fault, not a full disk.
    const std::string bomb = path("bomb.zip");
    // 64ULL << 20 is 64 MiB for a single entry.
    ASSERT_TRUE(writeZipBomb(bomb, {{"a/big", 64ULL << 20}}));

    struct Case {
        std::string archive;
        bool use7Zip;
    };
    // The missing archive is a case too: it still posts start and then failed, and the check that
    // no archive is left holds trivially.
    for (const Case& c : {Case{flipped, false}, Case{truncated, false}, Case{text, false}, Case{crc7z, true},
                          Case{bomb, false}, Case{path("missing.zip"), false}}) {
        SCOPED_TRACE(c.archive);
        log_->notices.clear();
        extract(c.archive, c.use7Zip);
        expectEndedWith(kFailed);
        EXPECT_TRUE(failure().userInfo.empty());
        EXPECT_FALSE(FileSystem::exists(c.archive));
        EXPECT_TRUE(filesBelow(path("out")).empty());
    }
}

TEST_F(ExtractZipTest, EntryLeadingOutOfTheTargetFailsAsOther) {
    std::filesystem::create_directories(path("out"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(path("out/keep.txt"), "an earlier add-on"));
    // Names that climb out, and names of the target itself (whose file would replace the folder).
    for (const std::string name :
         {"../escaped.txt", "a/../../escaped.txt", "/abs/escaped.txt", ".", "", "./."}) {
        SCOPED_TRACE(name);
        log_->notices.clear();
        // A good entry comes first, so the refusal has to hold for an archive that is partly fine.
        // Whether fine.txt is written is left open; only the older keep.txt must survive.
        const std::string archive = makeZip("t.zip", {{"fine.txt", "fine"}, {name, "escaped"}});
        extract(archive);
        expectEndedWith(kFailed);
        EXPECT_TRUE(failure().userInfo.empty());
        EXPECT_FALSE(FileSystem::exists(path("escaped.txt")));
        EXPECT_FALSE(FileSystem::exists(archive));
        EXPECT_EQ(readWholeFile(path("out/keep.txt")), "an earlier add-on");
    }
}

TEST_F(ExtractZipTest, SevenZipArchivesGoThroughTheExtractorWithItsProgress) {
    const auto entries = numberedFrames({"a", "b"}, 5);
    const std::string archive = make7z("addon.7z", entries);
    extract(archive, /*use7Zip=*/true);
    EXPECT_EQ(filesBelow(path("out")), filesOf(entries));
    EXPECT_FALSE(FileSystem::exists(archive));
    expectEndedWith(kDone);
    // Ten entries move in steps of 0.1, each above the limit. The first index gives 0, which is
    // not posted, and the last is 9, so 1.0 never appears.
    EXPECT_EQ(log_->values(kProgress, "progress"),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}));
}

TEST_F(ExtractZipTest, RunsOnARealThread) {
    Executor::setShared(std::make_shared<ThreadExecutor>());
    const auto entries = numberedFrames({"a"}, 30);
    auto extractor = ExtractZip::create(makeZip("r.zip", entries), path("out"), item_);
    extractor->startExtracting();
    extractor.reset(); // the work keeps it alive until its result is delivered
    // Done is delivered by the main loop, so the loop must turn while the test waits; the 10
    // bounds that wait. The files are read only afterwards, when the worker has finished writing
    // them.
    EXPECT_TRUE(runUntil([&] { return log_->count(kDone) == 1; }, 10));
    EXPECT_EQ(filesBelow(path("out")), filesOf(entries));
}

} // namespace
