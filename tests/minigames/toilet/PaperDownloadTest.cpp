/*
 * Runs single downloads against the loopback server and checks what is left behind: the target
 * file, its part file, the notices and the logged failure code. One table goes through the
 * server's answers and another through file system faults. The fixture collects notices and log
 * lines over a whole test, so the rows of both tables start by emptying them. Two further tests
 * follow the progress notices and a cancel that arrives while the answer is held.
 */
#include "PaperDownloadFixture.h"

#include "platform/foundation/files/Sandbox.h"

#include <cmath>

namespace paper_test {
namespace {

class PaperDownloadTest : public PaperDownloadFixture {
protected:
    std::string target() const { return platform::Sandbox::home() + "/Documents/toiletPaper/toiletPaper.jpg"; }
    std::string part() const { return ResumableDownload::partPathFor(target()); }
};

TEST_F(PaperDownloadTest, TransferOutcomes) {
    using platform::Data;
    const Data& body = server_.body();
    // The true first 4000 bytes of the body, so a resume that fetches the remaining 16000 gives
    // the whole body again.
    const Data head = platform::testing::RangedBodyServer::bodyBytes(4000);
    // The part in the "range ignored" row is filled with 0xEE, which makes the final comparison
    // fail if the download appends the 200 answer to it. In "part already complete" the 20000
    // bytes on disk lead to a request from 20000 on; the server answers 416, and the download
    // fails and drops the part.
    const struct {
        const char* name;
        const char* path;
        std::optional<Data> existingPart;
        std::string wantRange;             // what the server saw
        std::vector<int> wantStatuses;
        std::optional<std::int64_t> wantCode; // failure code; nothing for done
        // A broken connection fails without a code of the download's own domain, so such a row
        // leaves wantCode empty and sets this instead.
        bool wantConnectionFailure = false;
        std::optional<std::size_t> partLeft; // the part's size afterwards; nothing when removed
    } cases[] = {
        {"resumed with a range", "/file", head, "bytes=4000-", {206}, std::nullopt, false, std::nullopt},
        {"fresh download", "/file", std::nullopt, "", {200}, std::nullopt, false, std::nullopt},
        {"part already complete", "/file", body, "bytes=20000-", {416}, ResumableDownload::kSizeMismatch, false,
         std::nullopt},
        {"range ignored", "/norange", Data(4000, 0xEE), "bytes=4000-", {200}, std::nullopt, false, std::nullopt},
        {"no length", "/chunked", std::nullopt, "", {200}, ResumableDownload::kSizeMismatch, false, std::nullopt},
        {"not found", "/missing", head, "bytes=4000-", {404}, ResumableDownload::kBadStatus, false, std::nullopt},
        {"cut body", "/cut", std::nullopt, "", {200}, std::nullopt, true, kCutAfter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices_.clear();
        // Called for its side effect: it drops the lines logged by the previous row.
        loggedFailures();
        platform::FileSystem::createDirectories(platform::Sandbox::home() + "/Documents/toiletPaper");
        const platform::Data old{'o', 'l', 'd'};
        writeFile(target(), old); // replaced only by a whole download
        // The loop removes no leftover part. Rows without a part of their own rely on the row
        // before leaving none, and the cut row, which leaves 4000 bytes, therefore comes last.
        if (c.existingPart)
            writeFile(part(), *c.existingPart);
        // The server's list of statuses grows over all rows, so the count taken here marks where
        // this row's answers begin.
        const auto before = server_.statuses().size();
        auto item = std::make_shared<platform::Object>();
        // The test drops the returned pointer at the end of this statement, so something else has
        // to keep the download alive until it finishes.
        ResumableDownload::create(target(), item)->startDownloading(server_.url(c.path));
        ASSERT_TRUE(waitForDownloads());

        auto statuses = server_.statuses();
        EXPECT_EQ(std::vector<int>(statuses.begin() + static_cast<std::ptrdiff_t>(before), statuses.end()),
                  c.wantStatuses);
        EXPECT_EQ(server_.lastRange(c.path), c.wantRange);
        const auto done = noticesNamed(ResumableDownload::kDoneNotification);
        const auto failed = noticesNamed(ResumableDownload::kFailedNotification);
        // Exactly one start notice is expected in every row, including those that end in a
        // failure.
        ASSERT_EQ(noticesNamed(ResumableDownload::kStartNotification).size(), 1u);
        for (const auto& notice : notices_) {
            EXPECT_EQ(notice.object, item) << notice.name;
            EXPECT_TRUE(notice.onMainThread) << notice.name;
        }
        if (!c.wantCode && !c.wantConnectionFailure) {
            ASSERT_EQ(done.size(), 1u);
            EXPECT_TRUE(failed.empty());
            EXPECT_EQ(read(target()), body); // the whole body, resumed or not
            EXPECT_FALSE(platform::FileSystem::exists(part()));
            continue;
        }
        EXPECT_TRUE(done.empty());
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_TRUE(failed[0].userInfo.empty()); // only code 1 carries a text
        const auto logged = loggedFailures();
        ASSERT_EQ(logged.size(), 1u);
        // rfind with position 0 can match only at the start of the text, so npos means the logged
        // failure begins with some other domain.
        if (c.wantCode)
            EXPECT_EQ(logged[0], std::string(ResumableDownload::kErrorDomain) + " " + std::to_string(*c.wantCode));
        else
            EXPECT_EQ(logged[0].rfind(ResumableDownload::kErrorDomain, 0), std::string::npos);
        EXPECT_EQ(read(target()), old);
        // After a cut the part stays, and it has to hold the true beginning of the body or a later
        // resume would join the wrong bytes.
        if (c.partLeft) {
            EXPECT_EQ(platform::FileSystem::fileSize(part()), c.partLeft);
            EXPECT_EQ(read(part()), platform::testing::RangedBodyServer::bodyBytes(*c.partLeft));
        } else {
            EXPECT_FALSE(platform::FileSystem::exists(part()));
        }
    }
}

TEST_F(PaperDownloadTest, ProgressRisesInSteps) {
    ResumableDownload::create(target(), std::make_shared<platform::Object>())->startDownloading(server_.url("/file"));
    ASSERT_TRUE(waitForDownloads());
    const auto progress = noticesNamed(ResumableDownload::kProgressNotification);
    ASSERT_FALSE(progress.empty());
    // Starting from 0 means the first notice, too, must be at least one step up.
    double last = 0;
    for (const auto& notice : progress) {
        const double value = notice.userInfo.find("progress")->asDouble();
        // The 1e-9 allows for rounding when a value lies exactly one step above the last.
        EXPECT_GE(value, last + ResumableDownload::kProgressStep - 1e-9);
        last = value;
    }
    EXPECT_DOUBLE_EQ(last, 1.0);
}

TEST_F(PaperDownloadTest, CancelRemovesThePartAndTellsNobody) {
    auto download = ResumableDownload::create(target(), std::make_shared<platform::Object>());
    download->startDownloading(server_.url("/held"));
    // Cancelling must wait until the request has reached the server, so that it hits a transfer
    // under way and not one still to be sent.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return server_.server().hits("/held") == 1; }));
    EXPECT_TRUE(platform::FileSystem::exists(part()));
    // The cancel is addressed by the item given to create, posted as the notice's object.
    platform::NotificationCenter::defaultCenter().post(ResumableDownload::kCancelNotification, download->item());
    EXPECT_TRUE(download->isCancelled());
    // The answer is let go after the cancel, so the transfer ends with the download already marked
    // as cancelled.
    server_.server().gate().release();
    ASSERT_TRUE(waitForDownloads());
    EXPECT_FALSE(platform::FileSystem::exists(part()));
    EXPECT_FALSE(platform::FileSystem::exists(target()));
    EXPECT_TRUE(noticesNamed(ResumableDownload::kFailedNotification).empty());
    EXPECT_TRUE(noticesNamed(ResumableDownload::kDoneNotification).empty());
    EXPECT_TRUE(noticesNamed(ResumableDownload::kProgressNotification).empty());
    // The cancel shows up in the log with code 4, although no failure notice is posted.
    EXPECT_EQ(loggedFailures(), std::vector<std::string>{std::string(ResumableDownload::kErrorDomain) + " 4"});
}

TEST_F(PaperDownloadTest, FileFaults) {
    const auto folder = platform::Sandbox::home() + "/Documents/toiletPaper";
    const struct {
        const char* name;
        std::string target;
        // The first row reports 19999 free bytes for a body of 20000, one byte too few. The second
        // names the folder where writes fail, and the last sets no fault because the blocker file
        // causes the failure.
        platform::FileSystem::Faults faults;
        std::int64_t wantCode;
        bool wantText;
        bool wantPartKept;
    } cases[] = {
        {"free space below the length", target(), {0, {}, kBodySize - 1}, ResumableDownload::kNoFreeSpace, true,
         true},
        {"a write fails", target(), {0, {folder}, std::nullopt}, ResumableDownload::kNoFreeSpace, true, true},
        {"the file cannot be made", platform::Sandbox::home() + "/blocker/toiletPaper.jpg", {0, {}, std::nullopt},
         ResumableDownload::kCannotCreateFile, false, false},
    };
    writeFile(platform::Sandbox::home() + "/blocker", platform::Data{1}); // a file where a folder must go
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices_.clear();
        // Two of the rows keep their part, which would otherwise turn the next row's download into
        // a resume.
        platform::FileSystem::removeItem(ResumableDownload::partPathFor(c.target));
        platform::FileSystem::createDirectories(folder);
        loggedFailures();
        // The faults cover the download alone: the folder and part handling above and the checks
        // below work on the normal file system.
        platform::FileSystem::setFaults(c.faults);
        ResumableDownload::create(c.target, std::make_shared<platform::Object>())->startDownloading(server_.url("/file"));
        ASSERT_TRUE(waitForDownloads());
        platform::FileSystem::resetFaults();
        const auto failed = noticesNamed(ResumableDownload::kFailedNotification);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_TRUE(noticesNamed(ResumableDownload::kDoneNotification).empty());
        // Too little space and a failed write end in the same code and the same text, while a file
        // that cannot be created gives no text.
        if (c.wantText)
            EXPECT_EQ(failed[0].userInfo.find("error")->asString(), "No free space left on device.");
        else
            EXPECT_TRUE(failed[0].userInfo.empty());
        EXPECT_EQ(loggedFailures(),
                  std::vector<std::string>{std::string(ResumableDownload::kErrorDomain) + " " + std::to_string(c.wantCode)});
        EXPECT_EQ(platform::FileSystem::exists(ResumableDownload::partPathFor(c.target)), c.wantPartKept);
        EXPECT_FALSE(platform::FileSystem::exists(c.target));
    }
}

} // namespace
} // namespace paper_test
