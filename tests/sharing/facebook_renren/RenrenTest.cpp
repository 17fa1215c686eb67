// The Renren client: its signature, the session kept across runs (the token only in the keychain),
// the sign-in page, logout, and the photo and video uploads against the fake service.

#include "ServicesFixture.h"

#include "sharing/QZRenrenSessionManager.h"
#include "sharing/services/renren/QZRenrenHelper.h"
#include "sharing/services/renren/QZRenrenImageUploader.h"
#include "sharing/services/renren/QZRenrenSessionData.h"
#include "sharing/services/renren/QZRenrenVideoUploader.h"
#include "sharing/services/renren/QZRenrenWebViewController.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

using platform::testing::FakeServices;
using platform::testing::runMainLoopUntil;

// Checks the Renren request signature on its own, then sign-in, logout and uploads through a
// fixture that runs a fake service. The session lives in one process-wide record that manager
// objects consult, so a freshly made manager sees the same sign-in as an older one. Resetting that
// record drops only what is in memory, and the next access reads the stored session back, which is
// how a restart is played. Upload tests sign in first, start an uploader and pump the main loop
// until the recorder holds an ending.
TEST(RenrenSignatureTest, SignsSortedPairsWithTheSecretAndCutsLongValues) {
    // The pairs are given out of key order, and the signature is written into the same dictionary
    // as one more entry.
    platform::Dictionary params{{"v", "1.0"}, {"call_id", "c"}, {"access_token", "t"}, {"caption", "x"}};
    QZRenrenHelper::makeSigFromParams(params);
    EXPECT_EQ(params.get("sig").asString(), "dc861e0a60490c33259cf7c9d03d58d2");
    EXPECT_EQ(params.get("caption").asString(), "x");

    // Sixty characters is longer than the part of a value that is signed. The cut applies to the
    // signed text alone, so the dictionary must still hold the full caption afterwards.
    const std::string sixty(60, 'x');
    platform::Dictionary longer{{"v", "1.0"}, {"call_id", "c"}, {"access_token", "t"}, {"caption", sixty}};
    QZRenrenHelper::makeSigFromParams(longer);
    EXPECT_EQ(longer.get("sig").asString(), "e6234907cd360f7f9e50653984342b93");
    EXPECT_EQ(longer.get("caption").asString(), sixty); // sent whole
    EXPECT_EQ(QZRenrenHelper::stringMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

// What the uploaders and the sign-in page report, in order.
struct RenrenRecorder : QZRenrenImageUploaderDelegate, QZRenrenVideoUploaderDelegate, QZRenrenLoginDelegate {
    // The start is recorded among the events here, so a non-empty list does not yet mean that an
    // upload is over; the fixture's ended() allows for that.
    void renrenImageUploadStarted() override { events.push_back("start"); }
    void renrenImageUploadProgress(float p) override { progress.push_back(p); }
    void renrenImageUploadCanceled() override { events.push_back("cancel"); }
    void renrenImageUploadFinished() override { events.push_back("finish"); }
    void renrenImageUploadError(const platform::Error& e) override {
        // The uploaders carry their message in the domain, as in "error Session expired 5", so
        // these two parts tell the failures apart.
        events.push_back("error " + e.domain + " " + std::to_string(e.code));
    }
    void renrenVideoUploadStarted() override { events.push_back("start"); }
    void renrenVideoUploadProgress(float p) override { progress.push_back(p); }
    void renrenVideoUploadCanceled() override { events.push_back("cancel"); }
    void renrenVideoUploadFinished() override { events.push_back("finish"); }
    void renrenVideoUploadError(const platform::Error& e) override {
        events.push_back("error " + e.domain + " " + std::to_string(e.code));
    }
    void renrenLoginCanceled() override { events.push_back("login cancelled"); }
    void renrenLoginSuccess() override { events.push_back("login success"); }

    std::vector<std::string> events;
    std::vector<float> progress;
};

// Gives each test a running fake, a keychain folder inside its own home and two sample files. It
// does not sign in: tests that need a session call signIn, and the others begin signed out.
class RenrenTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        platform::Keychain::setDirectory((home->path() / "keychain").string());
        fakes.setRenrenToken(FakeServices::kRenrenIssuedToken);
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
        picture = folder.file("photo.jpg");
        std::ofstream(picture, std::ios::binary) << std::string(5000, '\xd8');
        video = folder.file("clip.mp4");
        std::ofstream(video, std::ios::binary) << std::string(200000, 'v');
    }
    void TearDown() override {
        fakes.stop();
        platform::Keychain::resetForTesting();
        ServicesTest::TearDown();
    }
    // Writes a session directly, without the sign-in page. The expiry lies 3600 seconds ahead on
    // the test's clock, well outside the margin before expiry in which a new login is demanded,
    // and saving at once puts the session in storage too.
    void signIn() {
        auto session = QZRenrenSessionData::instance();
        session->setAccessToken(std::string(FakeServices::kRenrenIssuedToken));
        session->setExpiryDate(platform::Date{clock().now() + 3600});
        session->saveNow();
    }
    // A list that is empty or ends in "start" means the upload is still running; "start", "finish"
    // means it has ended. A test that reuses the recorder must clear it first, or an old ending is
    // taken for the new one.
    bool ended() const { return !rec->events.empty() && rec->events.back() != "start"; }
    // The local uploader stays alive through the wait, and the events are returned as a copy, so
    // the next upload may clear the recorder.
    std::vector<std::string> uploadImage(const std::string& caption) {
        rec->events.clear();
        auto uploader = QZRenrenImageUploader::create();
        uploader->uploadImage(picture, caption, rec);
        EXPECT_TRUE(runMainLoopUntil([&] { return ended(); }));
        return rec->events;
    }
    std::vector<std::string> uploadVideo() {
        rec->events.clear();
        // Progress is cleared as well, because values left from an earlier upload would break the
        // check that one upload's progress only rises.
        rec->progress.clear();
        auto uploader = QZRenrenVideoUploader::create();
        uploader->uploadVideo(video, "Title", "Words", rec);
        EXPECT_TRUE(runMainLoopUntil([&] { return ended(); }));
        return rec->events;
    }
    // Lists the paths from the whole log, whichever fake service was called, in logged order.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& entry : fakes.log())
            out.push_back(entry.path);
        return out;
    }

    FakeServices fakes;
    platform::testing::ScratchFolder folder;
    std::string picture, video;
    std::shared_ptr<RenrenRecorder> rec = std::make_shared<RenrenRecorder>();
};

TEST_F(RenrenTest, TheLoginAddressAndTheRedirectsItWatchesFor) {
    QZRenrenSessionManager manager;
    const std::string shortlink = *platform::ServiceEndpoints::url("maker.shortlink");
    EXPECT_EQ(manager.createLoginUrl(), *platform::ServiceEndpoints::url("renren.login") +
                                            "/mlogin/auth/auth?client_id=7d1b04ac93e2f86b5a0c4e17d29f3b68&scope=feed."
                                            "publishFeed,feed.read&redirect_uri=" + shortlink + "/renren_login_ok&cancel_url=" +
                                            shortlink + "/renren_login_not_ok&response_type=token");
    EXPECT_TRUE(manager.needToLogin());
    // This address is a prefix of both the success and the refusal address, yet it must match
    // neither. The refusal below is still recognised with a query added.
    EXPECT_EQ(manager.checkUrlAndParseLoginData(shortlink + "/renren_login"), QZRenrenSessionManager::notARedirect);
    EXPECT_EQ(manager.checkUrlAndParseLoginData(shortlink + "/renren_login_not_ok?x=1"), QZRenrenSessionManager::refused);
    EXPECT_TRUE(manager.needToLogin());
    const double now = clock().now();
    // The lifetime arrives in milliseconds: 3600000 / 1000 = 3600 seconds, which is the expiry
    // checked next.
    EXPECT_EQ(manager.checkUrlAndParseLoginData(shortlink + "/renren_login_ok?access_token=tok&expires_in=3600000"),
              QZRenrenSessionManager::signedIn);
    EXPECT_DOUBLE_EQ(QZRenrenSessionData::instance()->expiryDate()->seconds, now + 3600);
    EXPECT_FALSE(manager.needToLogin());
    // A login is asked for 90 seconds before the expiry. At 3600 - 90 - 0.001 = 3509.999 s the
    // session still counts; one millisecond later, at 3510 s, it no longer does.
    runFor(3600 - 90 - 0.001);
    EXPECT_FALSE(manager.needToLogin());
    runFor(0.001);
    EXPECT_TRUE(manager.needToLogin());
}

// A success redirect that brings no token (none, empty, blank) signs nobody in: the next share
// offers the sign-in page again, in this run and the next; so does a blank token an older run kept.
TEST_F(RenrenTest, ARedirectWithoutATokenLeavesTheUserSignedOut) {
    QZRenrenSessionManager manager;
    const std::string success = *platform::ServiceEndpoints::url("maker.shortlink") + "/renren_login_ok";
    for (const char* query : {"?expires_in=3600000", "?access_token=&expires_in=3600000",
                              "?access_token=%20%20&expires_in=3600000"}) {
        SCOPED_TRACE(query);
        // Each round begins with a valid session, so the redirect has to remove the old token and
        // not merely fail to store a new one.
        signIn();
        // The result says only which address was reached. It is "signedIn" even without a token,
        // so a caller learns whether there is a usable session from needToLogin.
        EXPECT_EQ(manager.checkUrlAndParseLoginData(success + query), QZRenrenSessionManager::signedIn);
        EXPECT_TRUE(manager.needToLogin());
        EXPECT_FALSE(platform::Keychain::find(QZRenrenSessionData::kKeychainService,
                                              QZRenrenSessionData::kKeychainAccount, ""));
        // Repeats the question after a simulated restart, when the answer can come only from
        // storage.
        QZRenrenSessionData::resetForTesting();
        EXPECT_TRUE(manager.needToLogin());
    }
    auto kept = QZRenrenSessionData::instance();
    kept->setAccessToken(std::string());
    // The expiry is still good, so only the blank token can be the reason for asking the user to
    // log in.
    kept->setExpiryDate(platform::Date{clock().now() + 3600});
    kept->saveNow();
    QZRenrenSessionData::resetForTesting();
    EXPECT_TRUE(manager.needToLogin());
}

TEST_F(RenrenTest, TheSignInPageStoresTheTokenInTheKeychainOnly) {
    auto page = QZRenrenWebViewController::initWithSessionManager(std::make_shared<QZRenrenSessionManager>());
    root->presentViewController(page, false);
    runUntilIdle();
    page->startLoginWithDelegate(rec);
    ASSERT_TRUE(runMainLoopUntil([&] { return !rec->events.empty(); }));
    EXPECT_EQ(rec->events, std::vector<std::string>{"login success"});
    EXPECT_TRUE(fakes.log("maker.shortlink").empty()); // the success address is never fetched

    // A fresh record, as after a restart, reads the sign-in back.
    QZRenrenSessionData::resetForTesting();
    EXPECT_EQ(QZRenrenSessionData::instance()->accessToken(), std::string(FakeServices::kRenrenIssuedToken));
    EXPECT_FALSE(QZRenrenSessionManager().needToLogin());
    struct stat info {};
    ASSERT_EQ(stat(platform::Keychain::filePath().c_str(), &info), 0);
    // The mask drops the file type bits. What remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Writes pending defaults to disk first, since a token still waiting in memory would escape
    // the search below.
    platform::UserDefaults::standard().synchronize();
    // Searches the raw bytes of each regular file under the home folder, except those with
    // "keychain" in their path, the one place where the token may be. A file that cannot be read
    // counts as empty.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home->path())) {
        if (!entry.is_regular_file() || entry.path().string().find("keychain") != std::string::npos)
            continue;
        const auto bytes = platform::FileSystem::readFile(entry.path().string()).value_or(platform::Data{});
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find(FakeServices::kRenrenIssuedToken), std::string::npos)
            << entry.path();
    }
}

TEST_F(RenrenTest, RefusalAndAFailedPage) {
    fakes.setKnobs("renrenLogin", {.signIn = "refused"});
    auto page = QZRenrenWebViewController::initWithSessionManager(std::make_shared<QZRenrenSessionManager>());
    root->presentViewController(page, false);
    runUntilIdle();
    page->startLoginWithDelegate(rec);
    ASSERT_TRUE(runMainLoopUntil([&] { return !rec->events.empty(); }));
    EXPECT_EQ(rec->events, std::vector<std::string>{"login cancelled"});
    EXPECT_TRUE(QZRenrenSessionManager().needToLogin());

    rec->events.clear();
    fakes.setKnobs("renrenLogin", {.signIn = "error"});
    // The same page is used for a second login after a refusal, so it has to be able to start
    // over.
    page->startLoginWithDelegate(rec);
    // A page that fails to load is shown to the user and reported to nobody, so there is no event
    // to wait for and the test watches the displayed HTML instead.
    ASSERT_TRUE(runMainLoopUntil([&] { return page->webView()->loadedHTML().find("<h2>Error</h2>") != std::string::npos; }));
    EXPECT_TRUE(rec->events.empty());
}

TEST_F(RenrenTest, LogoutForgetsTheSessionAndRenrensCookiesOnly) {
    signIn();
    platform::ServiceEndpoints::set("renren.login", "https://m.renren.test");
    auto& cookies = platform::CookieStore::shared();
    // The login host is m.renren.test, yet the cookie of api.renren.test has to go as well, so
    // logout clears by the shared parent domain and not by the exact host. The cookie of
    // other.test must survive.
    for (const char* host : {"m.renren.test", "api.renren.test", "other.test"})
        cookies.setCookie({"s", "1", host, "/", false, true});
    QZRenrenSessionManager::logout();
    EXPECT_TRUE(QZRenrenSessionManager().needToLogin());
    // The session is stored in two places, the defaults and the keychain, and logout has to empty
    // both.
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZRenrenSessionData::kDefaultsKey));
    EXPECT_FALSE(platform::Keychain::find(QZRenrenSessionData::kKeychainService, QZRenrenSessionData::kKeychainAccount, ""));
    ASSERT_EQ(cookies.cookies().size(), 1u);
    EXPECT_EQ(cookies.cookies()[0].domain, "other.test");
}

TEST_F(RenrenTest, PhotoUploadsAreSignedAndOnlyATwoHundredReplyCanSucceed) {
    signIn();
    // The caption is longer than the signed part of a value, so the fake's "sig ok" also confirms
    // that both sides cut it alike.
    EXPECT_EQ(uploadImage(std::string(60, 'x')), (std::vector<std::string>{"start", "finish"}));
    const auto log = fakes.log("renren.api");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].checks, (std::vector<std::string>{"sig ok", "common ok", "file ok"}));
    const auto bytes = platform::FileSystem::readFile(picture).value();
    EXPECT_EQ(log[0].fileSha1s, std::vector<std::string>{"data:" + FakeServices::sha1Hex(std::string(bytes.begin(), bytes.end()))});

    struct Case {
        const char* reply;
        const char* outcome;
    };
    // A reply that is not JSON still counts as a finished photo, while an error message or a
    // failed page ends in code 5.
    for (const Case& c : {Case{"error_msg", "error Session expired 5"}, Case{"page", "error Upload failed 5"},
                          Case{"notJson", "finish"}}) {
        SCOPED_TRACE(c.reply);
        fakes.setKnobs("renren", {.reply = c.reply});
        EXPECT_EQ(uploadImage("x").back(), c.outcome);
    }
}

TEST_F(RenrenTest, AVideoGoesInThreeStepsWithOneProgress) {
    signIn();
    EXPECT_EQ(uploadVideo(), (std::vector<std::string>{"start", "finish"}));
    // The first request obtains the address for the file, the second sends the file there and the
    // third saves the video. The log entries below are indexed in this order.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/video/getUrl", "/upload/slot1", "/api/video/save"}));
    const auto log = fakes.log("renren.api");
    EXPECT_EQ(log[1].fileSha1s, std::vector<std::string>{"upload:" + FakeServices::sha1Hex(std::string(200000, 'v'))});
    EXPECT_EQ(log[2].checks, (std::vector<std::string>{"sig ok", "common ok"}));
    ASSERT_FALSE(rec->progress.empty());
    // The total is spread over the three steps, so it must not fall back when one step ends and
    // the next begins.
    EXPECT_TRUE(std::is_sorted(rec->progress.begin(), rec->progress.end()));
    EXPECT_FLOAT_EQ(rec->progress.back(), 1.0f);

    auto uploader = QZRenrenVideoUploader::create();
    // The total can be computed on an uploader that has not started: step 1 at 0.5 gives 0.5
    // overall.
    uploader->setStepProgress(1, 0.5f, 0);
    EXPECT_FLOAT_EQ(uploader->calculateTotalProgress(), 0.5f);
}

TEST_F(RenrenTest, VideoStepFailures) {
    signIn();
    struct Case {
        FakeServices::Knobs knobs;
        const char* outcome;
        // Counts the requests up to and including the failing step, which shows that no later step
        // is tried: a failure at getUrl stops after 1, one at the upload after 2.
        std::size_t requests;
    };
    // A code in the reply is kept, as with 2002 and 77, and a missing message is replaced by
    // "Upload failed" while the code 78 stays. A reply that is not JSON fails the upload step but
    // not the final save, which still finishes.
    const Case cases[] = {
        {{.reply = "noUrl", .route = "/api/video/getUrl"}, "error Upload failed 5", 1},
        {{.reply = "error_msg", .route = "/api/video/getUrl"}, "error Session expired 2002", 1},
        {{.reply = "result", .route = "/upload/slot1"}, "error File too large 77", 2},
        {{.reply = "resultWithoutMessage", .route = "/upload/slot1"}, "error Upload failed 78", 2},
        {{.reply = "notJson", .route = "/upload/slot1"}, "error Upload failed 5", 2},
        {{.reply = "page", .status = 500, .route = "/api/video/save"}, "error Upload failed 5", 3},
        {{.reply = "notJson", .route = "/api/video/save"}, "finish", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        // The log keeps growing from round to round, so each round is measured by the difference.
        const auto before = fakes.log().size();
        fakes.setKnobs("renren", c.knobs);
        EXPECT_EQ(uploadVideo().back(), c.outcome);
        EXPECT_EQ(fakes.log().size() - before, c.requests);
    }
}

TEST_F(RenrenTest, ACancelDuringTheUploadStepIsACancel) {
    signIn();
    fakes.setKnobs("renren", {.gated = true, .route = "/upload/slot1"});
    auto uploader = QZRenrenVideoUploader::create();
    uploader->uploadVideo(video, "t", "d", rec);
    // Two arrivals mean that getUrl has been answered and the file request has reached the gate,
    // so the cancel falls in the middle step.
    ASSERT_TRUE(runMainLoopUntil([&] { return fakes.arrivals() == 2 && !rec->events.empty(); }));
    EXPECT_EQ(uploader->step(), QZRenrenVideoUploader::Step::upload);
    uploader->cancel();
    // Lets late callbacks run, so that an error or finish following the cancel would appear in the
    // list.
    runUntilIdle();
    EXPECT_EQ(rec->events, (std::vector<std::string>{"start", "cancel"}));
}

} // namespace
