/*
 * Drives the resource manager's picture check against the loopback server over several simulated
 * runs of the app. A test puts a URL on the character status, and the check asks the server for
 * that URL with a size suffix that depends on the device, stores the picture and saves the URL as
 * the last one. Restarting resets the globals that hold the manager and loads the status from the
 * home again, so the next run starts from what was saved. Since a run checks for a picture once, a
 * test has to restart before it expects another download.
 */
#include "PaperDownloadFixture.h"

#include "character/TuftinCharacterStatus.h"
#include "minigames/TuftinResourceManager.h"
#include "app/TuftinAppDelegate.h"
#include "store/StoreGlobals.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/ui/app/Application.h"

#include <atomic>

namespace paper_test {
namespace {

using Kind = platform::testing::RangedBodyServer::Kind;

class PaperManagerTest : public PaperDownloadFixture {
protected:
    void SetUp() override {
        // The home must exist first, because the status is loaded from it.
        PaperDownloadFixture::SetUp();
        installStatus();
    }
    void TearDown() override {
        // The base class waits for running downloads, so it goes first, while the delegate and the
        // status are still in place.
        PaperDownloadFixture::TearDown();
        platform::Application::shared().setDelegate(nullptr);
        app_.reset();
        StoreGlobals::resetForTesting();
        platform::DeviceProfile::resetCurrent();
    }
    void addRoutes(platform::testing::RangedBodyServer& server) override {
        // The paths carry the suffix that the manager adds: a status URL ending in "/paper" is
        // requested as "/paper.512.jpg" on a pad and "/paper.256.jpg" on a phone.
        server.serve("/paper.256.jpg", Kind::Ranged);
        server.serve("/paper.512.jpg", Kind::Ranged);
        server.serve("/other.256.jpg", Kind::Ranged);
        server.serve("/slow.256.jpg", Kind::Held);
        server.serve("/flaky.256.jpg", Kind::CutOnce);
        // Answers that would fill the disk: endless without a length, and a gigabyte announced.
        server.server().get("/endless.256.jpg", [this](const auto&, auto& res) {
            // Chunked sending announces no length, so the download can find out the size only by
            // counting what arrives.
            res.set_chunked_content_provider(
                "image/jpeg", [this](std::size_t, httplib::DataSink& sink) { return countedWrite(sink); });
        });
        server.server().get("/huge.256.jpg", [this](const auto&, auto& res) {
            // Announces 1 << 30 bytes, which is 1073741824, so the length is known before the body
            // comes.
            res.set_content_provider(
                std::size_t{1} << 30, "image/jpeg",
                [this](std::size_t, std::size_t, httplib::DataSink& sink) { return countedWrite(sink); });
        });
    }
    bool countedWrite(httplib::DataSink& sink) {
        // Sends 64 KiB at a time; the one static string serves all calls.
        static const std::string piece(64 * 1024, 'j');
        // Returning false ends the answer once the client has gone, which is what stops the
        // endless route.
        if (!sink.write(piece.data(), piece.size()))
            return false;
        // Only pieces the sink accepted are counted. The counter is atomic because the server
        // writes on its own thread while the test reads it.
        served_ += piece.size();
        return true;
    }
    std::atomic<std::size_t> served_{0};
    // A status loaded from the home, as a new run finds it.
    void installStatus() {
        status_ = TuftinCharacterStatus::loadStatus();
        app_ = TuftinAppDelegate::create();
        app_->setCharacterStatus(status_);
        platform::Application::shared().setDelegate(app_);
    }
    // The next run: a new manager and the status as saved.
    void restart() {
        // The reset comes before the new status is installed. Tests have to set the URL again
        // afterwards, since status_ now points to a newly loaded object.
        MinigamesGlobals::resetForTesting();
        installStatus();
    }
    void check() {
        TuftinResourceManager::sharedInstance()->startDownloading();
        // The check runs off the manual clock, so time has to move a little; otherwise
        // waitForDownloads could find nothing running and return at once.
        runFor(0.01);
        ASSERT_TRUE(waitForDownloads());
    }
    static std::string picture() {
        return platform::Sandbox::home() + "/Documents/toiletPaper/toiletPaper.jpg";
    }
    static std::optional<std::string> savedLastUrl() {
        // Reads a new copy from the home, so the result shows what was saved and not what status_
        // holds in memory.
        return TuftinCharacterStatus::loadStatus()->toiletPaperLastUrl();
    }

    std::shared_ptr<TuftinCharacterStatus> status_;
    std::shared_ptr<VessioAppDelegate> app_;
};

TEST_F(PaperManagerTest, DownloadsANewPictureOncePerRun) {
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPad));
    // An older picture and a last URL that differs from the new one make the check download and
    // replace the file.
    writeFile(TuftinResourceManager::getToiletPaperPath(), platform::Data{'o', 'l', 'd'});
    status_->setToiletPaperLastUrl(server_.url("/old"));
    status_->setToiletPaperUrl(server_.url("/paper"));
    check();
    EXPECT_EQ(server_.server().arrivals(), std::vector<std::string>{"/paper.512.jpg"});
    EXPECT_EQ(read(picture()), server_.body());
    EXPECT_EQ(status_->toiletPaperLastUrl(), server_.url("/paper"));
    EXPECT_EQ(savedLastUrl(), server_.url("/paper"));
    EXPECT_EQ(TuftinResourceManager::getToiletPaperPathOrNil(), picture());
    EXPECT_TRUE(platform::FileSystem::isExcludedFromBackup(platform::Sandbox::home() + "/Documents/toiletPaper"));
    auto manager = TuftinResourceManager::sharedInstance();
    EXPECT_FALSE(manager->downloadInProgress());

    // Another URL in the same run starts nothing.
    status_->setToiletPaperUrl(server_.url("/other"));
    check();
    EXPECT_EQ(server_.server().arrivals().size(), 1u);
    // Still the first picture: the changed URL waits for the next run.
    EXPECT_EQ(read(picture()), server_.body());

    // The next run with the URL it has on disk downloads nothing either.
    restart();
    status_->setToiletPaperUrl(server_.url("/paper"));
    check();
    // The saved last URL equals the current one, so the count stays at 1 while the stored picture
    // is still offered.
    EXPECT_EQ(server_.server().arrivals().size(), 1u);
    EXPECT_EQ(TuftinResourceManager::getToiletPaperPathOrNil(), picture());

    // A phone asks for the small picture; a dropped URL deletes the picture at the next check.
    restart();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPhone4Inch));
    status_->setToiletPaperUrl(server_.url("/other"));
    check();
    EXPECT_EQ(server_.server().arrivals().back(), "/other.256.jpg");
    restart();
    status_->setToiletPaperUrl(std::nullopt);
    check();
    // Dropping the URL clears three things: the offered path, the file itself and the saved last
    // URL.
    EXPECT_EQ(TuftinResourceManager::getToiletPaperPathOrNil(), std::nullopt);
    EXPECT_FALSE(platform::FileSystem::exists(picture()));
    EXPECT_EQ(savedLastUrl(), std::nullopt);
}

TEST_F(PaperManagerTest, NoPictureIsOfferedWhileDownloadingOrAfterACut) {
    status_->setToiletPaperUrl(server_.url("/slow"));
    auto manager = TuftinResourceManager::sharedInstance();
    // Checks run directly: the manual clock stands still while a transfer is held.
    manager->startDownloadingProcess();
    // Waits until the request is at the server, so the checks below see a download that has truly
    // begun.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return server_.server().hits("/slow.256.jpg") == 1; }));
    EXPECT_TRUE(manager->downloadInProgress());
    EXPECT_EQ(TuftinResourceManager::getToiletPaperPathOrNil(), std::nullopt);
    manager->startDownloadingProcess(); // in progress: nothing more
    server_.server().gate().release();
    ASSERT_TRUE(waitForDownloads());
    // One arrival for the two calls shows that the second did not start another transfer.
    EXPECT_EQ(server_.server().arrivals(), std::vector<std::string>{"/slow.256.jpg"});
    EXPECT_EQ(TuftinResourceManager::getToiletPaperPathOrNil(), picture());

    // A cut leaves only the part, which the next run deletes before it downloads again.
    restart();
    status_->setToiletPaperUrl(server_.url("/flaky"));
    check();
    EXPECT_EQ(noticesNamed(ResumableDownload::kFailedNotification).size(), 1u);
    // The complete picture from "/slow" was offered before this run, but it is not offered after
    // the cut either.
    EXPECT_EQ(TuftinResourceManager::getToiletPaperPathOrNil(), std::nullopt);
    EXPECT_EQ(platform::FileSystem::fileSize(ResumableDownload::partPathFor(picture())), kCutAfter);
    EXPECT_FALSE(TuftinResourceManager::sharedInstance()->downloadInProgress());
    check(); // no retry in this run
    // The second check uses the same manager, and the hit count of 1 shows that a failed download
    // uses up the run's one attempt.
    EXPECT_EQ(server_.server().hits("/flaky.256.jpg"), 1);

    restart();
    status_->setToiletPaperUrl(server_.url("/flaky"));
    check();
    EXPECT_EQ(server_.server().hits("/flaky.256.jpg"), 2);
    EXPECT_EQ(server_.lastRange("/flaky.256.jpg"), ""); // started over, not resumed
    EXPECT_EQ(read(picture()), server_.body());
    EXPECT_FALSE(platform::FileSystem::exists(ResumableDownload::partPathFor(picture())));
    EXPECT_EQ(savedLastUrl(), server_.url("/flaky"));
}

} // namespace
} // namespace paper_test

namespace paper_test {
namespace {

TEST_F(PaperManagerTest, AnAnswerPastTheLimitLeavesNoPartAndTheBuiltInPictureStays) {
    for (const char* base : {"/endless", "/huge"}) {
        SCOPED_TRACE(base);
        // Each address needs its own run, as a manager that has already checked would not download
        // again.
        restart();
        served_ = 0;
        loggedFailures();
        notices_.clear();
        status_->setToiletPaperUrl(server_.url(base));
        check();
        EXPECT_EQ(noticesNamed(ResumableDownload::kFailedNotification).size(), 1u);
        // Both addresses end in the same code, whether the excess is announced in advance or
        // noticed while the bytes come in.
        EXPECT_EQ(loggedFailures(),
                  std::vector<std::string>{std::string(ResumableDownload::kErrorDomain) + " " +
                                           std::to_string(ResumableDownload::kSizeMismatch)});
        EXPECT_FALSE(platform::FileSystem::exists(ResumableDownload::partPathFor(picture())))
            << "no part file";
        EXPECT_FALSE(platform::FileSystem::exists(picture()));
        EXPECT_EQ(TuftinResourceManager::getToiletPaperPathOrNil(), std::nullopt)
            << "the built-in picture is shown";
        // The failed address is not saved as the last one, so it does not count as a picture
        // already on disk.
        EXPECT_EQ(savedLastUrl(), std::nullopt);
        // Stopped at the limit, give or take what the network held.
        EXPECT_LT(served_.load(), static_cast<std::size_t>(ResumableDownload::kMaximumLength) + (16u << 20));
    }
}

} // namespace
} // namespace paper_test
