// Background zip extraction: one table of archives on real threads, progress, the work folder,
// leaving the foreground and the owner's cancel.

#include "../../shell/extract/ExtractFixture.h"

#include "marketing/QZExtractZip.h"
#include "shell/extract/ZipEntryCopy.h"

#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/ManualExecutor.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/UiState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace platform;
using namespace platform::testing;
using Kind = TestArchiveEntry::Kind;

namespace {

// Carries no data; only its identity matters, as the object that progress notices are posted with.
class Grid : public Object {};

// What the completion callback reported. The calls are counted so that a test can tell no ending
// from one, and one from a repeated one.
struct Ending {
    int calls = 0;
    std::optional<Error> error;
    // Starts true and is combined with each call, so a single call on another thread leaves it
    // false for good. It also stays true when no call came, so it means something only together
    // with the count.
    bool onMainThread = true;
};

class QZExtractZipTest : public ExtractFixture {
protected:
    std::vector<std::string> recordedNotices() const override { return {QZExtractZip::kProgressNotification}; }
    void SetUp() override {
        ExtractFixture::SetUp();
        // Real worker threads are the default here; the tests that need to stop at a fixed point
        // install a ManualExecutor instead.
        Executor::setShared(std::make_shared<ThreadExecutor>());
    }
    void TearDown() override {
        resetUiStateForTesting();
        ExtractFixture::TearDown();
    }

    // The callback keeps a reference to the ending, which therefore has to outlive the extraction.
    // The calling thread is remembered as the main one, so this must be called from the test's own
    // thread.
    std::shared_ptr<QZExtractZip> make(const std::string& archive, Ending& ending, std::shared_ptr<Object> item = nullptr) {
        const auto mainThread = std::this_thread::get_id();
        return QZExtractZip::create(
            archive, path("out"),
            [&ending, mainThread](const std::optional<Error>& error) {
                ++ending.calls;
                ending.error = error;
                ending.onMainThread = ending.onMainThread && std::this_thread::get_id() == mainThread;
            },
            std::move(item));
    }
    // Runs one extraction to its end on a worker thread.
    Ending extract(const std::string& archive, std::shared_ptr<Object> item = nullptr,
                   std::optional<std::string> tmp = std::nullopt) {
        Ending ending;
        auto zip = make(archive, ending, std::move(item));
        zip->setTmpPath(std::move(tmp));
        zip->startExtracting();
        // Being done is not enough: the background activity must have ended too, and the main loop
        // is then drained so that a late second callback would still be counted. This has to
        // happen before returning, because the callback writes into the local ending.
        EXPECT_TRUE(runMainLoopUntil([&] { return zip->isDone() && BackgroundActivity::isIdle(); }));
        runUntilIdle();
        return ending;
    }
    std::string zipBytes(const std::string& name, const std::string& bytes) {
        const std::string p = path(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed out.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

TEST_F(QZExtractZipTest, ArchivesEndAsTheyShould) {
    const std::string doc = R"({"grid": ")" + std::string(3000, 'g') + R"("})";
    struct Case {
        std::string name;
        std::string archive;
        std::optional<int> code; // nothing: success
        // What must lie in the output folder afterwards, also for a failure: the escaped and
        // absolute archives end with code 2, but their ordinary "grid" entry stays unpacked.
        std::vector<std::pair<std::string, std::string>> files;
    };
    std::vector<Case> cases = {
        {"empty", zipBytes("empty.zip", MakerServer::gridArchive(GridVariant::Empty, doc)), std::nullopt, {}},
        {"folders only",
         makeZip("folders.zip", {{"a", "", Kind::Folder}, {"a/b", "", Kind::Folder}}),
         std::nullopt,
         {}},
        {"grid",
         zipBytes("grid.zip", MakerServer::gridArchive(GridVariant::Normal, doc)),
         std::nullopt,
         {{"grid", doc}}},
        {"truncated", zipBytes("t.zip", MakerServer::gridArchive(GridVariant::Truncated, doc)), 2, {}},
        {"damaged deflated",
         zipBytes("dd.zip", MakerServer::gridArchive(GridVariant::DamagedDeflated, doc)),
         1,
         {}},
        {"damaged stored",
         zipBytes("ds.zip", MakerServer::gridArchive(GridVariant::DamagedStored, doc)),
         1,
         {}},
        {"escaped",
         zipBytes("e.zip", MakerServer::gridArchive(GridVariant::Escaped, doc)),
         2,
         {{"grid", doc}}},
        {"absolute",
         zipBytes("a.zip", MakerServer::gridArchive(GridVariant::Absolute, doc)),
         2,
         {{"grid", doc}}},
        // 64 MB packed into some 65 KB: refused at the entry limit, nothing of it left.
        {"bomb", zipBytes("bomb.zip", zipBombBytes({{"grid", 64ULL << 20}})), 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one output folder; leftovers of the previous case would show up in the
        // file comparison.
        FileSystem::removeItem(path("out"));
        const Ending ending = extract(c.archive);
        EXPECT_EQ(ending.calls, 1);
        EXPECT_TRUE(ending.onMainThread);
        if (c.code) {
            ASSERT_TRUE(ending.error);
            EXPECT_EQ(ending.error->domain, QZExtractZip::kErrorDomain);
            EXPECT_EQ(ending.error->code, *c.code);
            EXPECT_TRUE(ending.error->userInfo.empty());
        } else {
            EXPECT_FALSE(ending.error);
        }
        EXPECT_FALSE(FileSystem::exists(c.archive)) << "removed after every end but leaving the foreground";
        // The stored damage is read whole; a partial entry may remain, but never as a success.
        if (c.name != "damaged stored" && c.name != "damaged deflated") {
            EXPECT_EQ(filesBelow(path("out")), c.files);
        }
    }
    // Entries that point outside the output folder must not have been written: neither beside or
    // above it in the scratch area, nor at the absolute path.
    EXPECT_FALSE(FileSystem::exists(scratch_.path().parent_path().string() + "/escaped"));
    EXPECT_FALSE(FileSystem::exists(path("escaped")));
    EXPECT_FALSE(FileSystem::exists(MakerServer::kAbsoluteEntryName));
}

// What an archive may unpack to is counted while copying, per entry and in all: on each side of
// each limit.
TEST_F(QZExtractZipTest, UnpackedBytesAreLimitedPerEntryAndPerArchive) {
    constexpr std::uint64_t kEntry = shell::zip::ZipBudget::kMaximumEntryLength;
    // The last two cases rest on this ratio: four full entries fill the archive's limit exactly,
    // so one more byte in a fifth entry breaks that limit while every entry stays within its own.
    static_assert(4 * kEntry == shell::zip::ZipBudget::kMaximumArchiveLength);
    struct Case {
        const char* name;
        std::vector<ZipBombEntry> entries;
        bool wantSuccess;
    };
    const Case cases[] = {
        {"an entry at the limit", {{"a", kEntry}}, true},
        {"an entry a byte over", {{"a", kEntry + 1}}, false},
        {"four at the limit: the archive's limit",
         {{"a", kEntry}, {"b", kEntry}, {"c", kEntry}, {"d", kEntry}},
         true},
        {"a byte more in all", {{"a", kEntry}, {"b", kEntry}, {"c", kEntry}, {"d", kEntry}, {"e", 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileSystem::removeItem(path("out"));
        const std::string archive = path("limits.zip");
        ASSERT_TRUE(writeZipBomb(archive, c.entries));
        const Ending ending = extract(archive);
        EXPECT_EQ(ending.calls, 1);
        if (c.wantSuccess) {
            EXPECT_FALSE(ending.error);
            for (const auto& entry : c.entries)
                EXPECT_EQ(FileSystem::fileSize(path("out/" + entry.name)), entry.unpackedSize);
            continue;
        }
        ASSERT_TRUE(ending.error);
        EXPECT_EQ(ending.error->code, QZExtractZip::kErrorArchive);
        // The last entry listed is the one that crosses a limit in both failing cases. Entries
        // before it are not checked.
        EXPECT_FALSE(FileSystem::exists(path("out/" + c.entries.back().name)))
            << "the entry over the limit never stays";
    }
    // Drops whatever the last case unpacked, which can be several entries of the maximum length.
    FileSystem::removeItem(path("out"));
}

TEST_F(QZExtractZipTest, TenFilesPostTenthsOnlyWithAnItem) {
    std::vector<TestArchiveEntry> entries;
    for (int i = 0; i < 10; ++i)
        entries.push_back({"f" + std::to_string(i), std::string(100, static_cast<char>('a' + i))});
    auto item = std::make_shared<Grid>();
    const Ending with = extract(makeZip("ten.zip", entries), item);
    EXPECT_FALSE(with.error);
    const auto values = log_->values(QZExtractZip::kProgressNotification, QZExtractZip::kProgressNotification);
    // Ten files give nine notices, 0.1 to 0.9: the full 1.0 is not posted, and the callback marks
    // the end instead.
    ASSERT_EQ(values.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(values[static_cast<std::size_t>(i)], 0.1 * (i + 1), 1e-6);
    // Each notice must carry the very item given to the extraction, since observers select by it.
    for (const auto& n : log_->notices)
        EXPECT_EQ(n.object, item);
    EXPECT_EQ(filesBelow(path("out")), filesOf(entries));

    // The log is emptied so that the notices of the first run cannot hide those of a run without
    // an item, which must post none.
    log_->notices.clear();
    const Ending without = extract(makeZip("ten2.zip", entries));
    EXPECT_FALSE(without.error);
    EXPECT_TRUE(log_->notices.empty());
}

TEST_F(QZExtractZipTest, ExistingFilesAreReplacedAndTheWorkFolderIsMovedIn) {
    ASSERT_TRUE(FileSystem::createDirectories(path("out")) && FileSystem::createDirectories(path("work")));
    ASSERT_TRUE(FileSystem::writeTextAtomically(path("out/keep.txt"), "kept"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(path("work/leftover"), "from a crash"));
    // The work folder still holds a file from before. It must not turn up in the output below, so
    // old contents are cleared rather than moved along, while the unrelated keep.txt in the output
    // folder survives.
    const Ending first = extract(makeZip("1.zip", {{"grid", "new grid"}, {"icons/a.png", "png"}}), nullptr, path("work"));
    EXPECT_FALSE(first.error);
    EXPECT_EQ(filesBelow(path("out")), (std::vector<std::pair<std::string, std::string>>{
                                           {"grid", "new grid"}, {"icons/a.png", "png"}, {"keep.txt", "kept"}}));
    EXPECT_FALSE(FileSystem::exists(path("work")));

    // Without a work folder an existing file is replaced in place; with one, an existing item at
    // the destination makes the final move fail, and the work folder goes.
    EXPECT_FALSE(extract(makeZip("2.zip", {{"grid", "newer"}})).error);
    EXPECT_EQ(FileSystem::readText(path("out/grid")), "newer");
    const Ending blocked = extract(makeZip("3.zip", {{"grid", "newest"}}), nullptr, path("work"));
    ASSERT_TRUE(blocked.error);
    EXPECT_EQ(blocked.error->code, 1);
    // The failed move leaves the earlier file as it was, so the output still has the content from
    // the second archive.
    EXPECT_EQ(FileSystem::readText(path("out/grid")), "newer");
    EXPECT_FALSE(FileSystem::exists(path("work")));
}

TEST_F(QZExtractZipTest, FailedWriteIsAFileError) {
    const std::string archive = makeZip("w.zip", {{"grid", "x"}});
    FileSystem::Faults faults;
    // Only paths below the output folder fail; the archive lies beside it and can still be read
    // and, at the end, removed.
    faults.failUnder = {path("out")};
    FileSystem::setFaults(faults);
    const Ending ending = extract(archive);
    ASSERT_TRUE(ending.error);
    EXPECT_EQ(ending.error->code, QZExtractZip::kErrorFile);
    EXPECT_FALSE(FileSystem::exists(archive));
}

TEST_F(QZExtractZipTest, LeavingTheForegroundMidWayKeepsTheArchiveAndEndsOnce) {
    // Queued work waits for runAll(), so the observer below can be added after the start without
    // missing a notice, and the interruption falls at the same entry each time.
    Executor::setShared(std::make_shared<ManualExecutor>());
    std::vector<TestArchiveEntry> entries;
    for (int i = 0; i < 10; ++i)
        entries.push_back({"f" + std::to_string(i), "x"});
    const std::string archive = makeZip("bg.zip", entries);
    auto item = std::make_shared<Grid>();
    Ending ending;
    auto zip = make(archive, ending, item);
    zip->startExtracting();
    // Half the entries are out when the application leaves the foreground.
    auto token = NotificationCenter::defaultCenter().addObserver(
        QZExtractZip::kProgressNotification, item, [&](const Notification& n) {
            // With ten entries the values go up in tenths, so 0.5 is the first to pass; the
            // threshold sits between 0.4 and 0.5 to keep rounding out of it.
            if (n.userInfo.get(QZExtractZip::kProgressNotification).asDouble() >= 0.45)
                Application::shared().enterBackground();
        });
    std::static_pointer_cast<ManualExecutor>(Executor::sharedPtr())->runAll();
    runUntilIdle();
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(ending.calls, 1);
    ASSERT_TRUE(ending.error);
    // Leaving the foreground is reported under a domain of its own, which lets the owner tell it
    // from a bad archive and try again with the file that was kept.
    EXPECT_EQ(ending.error->domain, QZExtractZip::kSuspendedDomain);
    EXPECT_EQ(ending.error->code, QZExtractZip::kSuspendedCode);
    EXPECT_TRUE(zip->cancelledByAppExit());
    EXPECT_TRUE(FileSystem::exists(archive)) << "kept for a later try";
    const auto progress = log_->values(QZExtractZip::kProgressNotification, QZExtractZip::kProgressNotification);
    ASSERT_FALSE(progress.empty());
    EXPECT_LE(progress.back(), 0.5f) << "later reports are ignored";

    // The extraction has already reported its ending, so terminating the application must not make
    // it report a second one.
    Application::shared().terminate();
    runUntilIdle();
    EXPECT_EQ(ending.calls, 1);
}

TEST_F(QZExtractZipTest, OwnersCancelRemovesTheArchiveAndCallsNothing) {
    Executor::setShared(std::make_shared<ManualExecutor>());
    const std::string archive = makeZip("c.zip", {{"grid", "x"}, {"more", "y"}});
    Ending ending;
    auto zip = make(archive, ending);
    zip->startExtracting();
    // Set after the start but before any queued work has run, so not a single entry may be
    // written. The archive is still removed, unlike when the application leaves the foreground.
    zip->setCancelAndLock(true);
    std::weak_ptr<QZExtractZip> weak = zip;
    zip.reset(); // the owner lets go; the work keeps it alive
    EXPECT_FALSE(weak.expired());
    std::static_pointer_cast<ManualExecutor>(Executor::sharedPtr())->runAll();
    runUntilIdle();
    EXPECT_EQ(ending.calls, 0);
    EXPECT_FALSE(FileSystem::exists(archive));
    EXPECT_TRUE(filesBelow(path("out")).empty());
    // Once the work has run, nothing may hold the extraction any longer; a reference left in a
    // callback or observer would show here as a leak.
    EXPECT_TRUE(weak.expired());
}

} // namespace
