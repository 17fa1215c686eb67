// The video upload to the fake video host: the form and its OAuth Echo as the host checks them,
// the reply's outcomes, cancel, progress, time-out retries, and what the host's log keeps.

#include "ServicesFixture.h"

#include "sharing/services/QZIos6AccountHelper.h"
#include "sharing/services/twitter/QZTwitvidVideoPostHelper.h"

#include "platform/net/FakeHttpTransport.h"
#include "platform/net/FormRequest.h"
#include "platform/net/UrlError.h"
#include "platform/social/AccountStore.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::testing::FakeServices;
using platform::testing::runMainLoopUntil;

// Sends a generated video through the upload helper to a fake host and compares the feedback's
// events with the verdicts in the host's log. SetUp gives the same secrets to the host and to the
// account store, so the host can check the Echo's signature; the tests then upset one thing at a
// time, such as the reply, the connection, a secret or the address. `upload` runs one whole
// attempt to its end, while the cancel and time-out tests drive the helper themselves because they
// act midway. This secret is distinctive enough to be searched for in the log.
constexpr const char* kTokenSecret = "token-secret-Zq81";

class TwitvidUploadTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        fakes.setTwitterSecrets("ck", "cs", {{"tk", kTokenSecret}});
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
        auto store = platform::AccountStore::shared();
        store->setTwitterConsumer("ck", "cs");
        store->addAccount({platform::SocialAccountType::twitter, "kit", "tk", kTokenSecret});
        video = folder.file("clip.mp4");
        std::string bytes;
        // The added i / 255 keeps the pattern from repeating every 256 bytes: byte 0 is 0, but
        // byte 256 is 1792 + 1, which is 1 after the cast. A lost or swapped block therefore
        // changes the hash.
        for (int i = 0; i < 300000; ++i)
            bytes += static_cast<char>(i * 7 + i / 255);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // an upload reads it. Binary mode keeps newline bytes as they are.
        std::ofstream(video, std::ios::binary) << bytes;
        videoSha1 = FakeServices::sha1Hex(bytes);
    }
    void TearDown() override {
        fakes.stop();
        ServicesTest::TearDown();
    }
    std::shared_ptr<RecordingFeedback> upload(std::shared_ptr<QZTwitvidVideoPostHelper> helper = nullptr) {
        if (!helper)
            helper = QZTwitvidVideoPostHelper::create();
        // Keeps the helper past the end of this call, until the next upload replaces it or the
        // test is over.
        held = helper;
        auto feedback = std::make_shared<RecordingFeedback>();
        auto oauth = QZIos6AccountHelper::initWithAccountType(2)->requestTwitterOAuthData();
        // Noted for the search through the host's log; without an Echo it is left empty and the
        // upload still goes ahead.
        echo = oauth->echo().value_or("");
        helper->uploadVideo(video, "My title", "My words", oauth, feedback);
        EXPECT_TRUE(runMainLoopUntil([&] { return feedback->ended(); }));
        return feedback;
    }

    FakeServices fakes;
    platform::testing::ScratchFolder folder;
    std::string video;
    std::string videoSha1;
    std::string echo;
    std::shared_ptr<QZTwitvidVideoPostHelper> held;
};

TEST_F(TwitvidUploadTest, TheHostChecksTheFormAndTheEchoAndGetsTheExactBytes) {
    auto feedback = upload();
    ASSERT_FALSE(feedback->events.empty());
    EXPECT_EQ(feedback->events.front(), "start");
    EXPECT_EQ(feedback->events.back(), "finish https://video.fake.test/fk42");
    const auto log = fakes.log("twitvid.upload");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].checks, (std::vector<std::string>{"fields ok", "echo ok", "media ok"}));
    EXPECT_EQ(log[0].fileSha1s, std::vector<std::string>{"media:" + videoSha1});
    // Progress only rises, and reaches the end.
    ASSERT_FALSE(feedback->progress_.empty());
    EXPECT_TRUE(std::is_sorted(feedback->progress_.begin(), feedback->progress_.end()));
    EXPECT_FLOAT_EQ(feedback->progress_.back(), 1.0f);
    // The log keeps verdicts, never the secret or the echo.
    std::string lines;
    for (const auto& entry : fakes.log())
        lines += FakeServices::logLine(entry);
    // There has to be an Echo, or the search below would have no signature to look for.
    ASSERT_FALSE(echo.empty());
    EXPECT_EQ(lines.find(kTokenSecret), std::string::npos);
    // Takes 40 characters: the 16 of "oauth_signature=" and the 24 after them, enough to recognise
    // this upload's signature.
    EXPECT_EQ(lines.find(echo.substr(echo.find("oauth_signature="), 40)), std::string::npos);
}

TEST_F(TwitvidUploadTest, RepliesOtherThanOkWithAnAddressFail) {
    struct Case {
        const char* reply;
        int status;
        const char* outcome;
    };
    // A status of 200 is not enough for success. A "fail" reply passes on the host's own code and
    // text, while an unreadable page or an "ok" without an address ends with code 0.
    const Case cases[] = {
        {"fail", 200, "error QZTwitvidVideoPostHelperErrorDomain 1001 Upload limit reached"},
        {"page", 502, "error QZTwitvidVideoPostHelperErrorDomain 0 Upload failed (HTTP 502)"},
        {"okWithoutMediaUrl", 200, "error QZTwitvidVideoPostHelperErrorDomain 0 no media_url in reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fakes.setKnobs("twitvid", {c.reply, c.status});
        EXPECT_EQ(upload()->events.back(), c.outcome);
    }
}

TEST_F(TwitvidUploadTest, AConnectionDroppedMidAnswerPassesTheTransportsError) {
    fakes.setKnobs("twitvid", {.dropConnection = true});
    const std::string outcome = upload()->events.back();
    // The first 24 characters run up to and including the minus sign, so any negative code of that
    // domain is accepted.
    EXPECT_EQ(outcome.substr(0, 24), "error NSURLErrorDomain -") << outcome;
    // One entry means that the dropped connection was not tried again, unlike a time-out.
    EXPECT_EQ(fakes.log("twitvid.upload").size(), 1u);
}

TEST_F(TwitvidUploadTest, AWrongSignatureIsRefusedByTheHost) {
    // Changes the device's side only; the host still checks with "cs", so the signatures differ.
    platform::AccountStore::shared()->setTwitterConsumer("ck", "not-the-secret");
    EXPECT_EQ(upload()->events.back(),
              "error QZTwitvidVideoPostHelperErrorDomain 1002 The request could not be verified");
    // Index 1 is the Echo's verdict, between those for the fields and the media.
    EXPECT_EQ(fakes.log("twitvid.upload")[0].checks[1], "echo bad: bad signature");
}

TEST_F(TwitvidUploadTest, ACancelledSlowUploadReportsOnlyTheCancel) {
    fakes.setKnobs("twitvid", {.gated = true});
    auto helper = QZTwitvidVideoPostHelper::create();
    auto feedback = std::make_shared<RecordingFeedback>();
    helper->uploadVideo(video, "t", "d", QZIos6AccountHelper::initWithAccountType(2)->requestTwitterOAuthData(),
                        feedback);
    // Waits for the request to reach the host and for the start to be reported, so the cancel
    // meets an upload that is really under way.
    ASSERT_TRUE(runMainLoopUntil([&] { return fakes.arrivals() == 1 && !feedback->events.empty(); }));
    helper->cancel();
    runUntilIdle();
    // Compares the whole list, so a late error or finish would show. Progress is recorded in a
    // list of its own and does not disturb this.
    EXPECT_EQ(feedback->events, (std::vector<std::string>{"start", "cancel"}));
}

TEST_F(TwitvidUploadTest, WithoutAnUploadAddressItFailsAtOnceAsOffline) {
    platform::ServiceEndpoints::clear("twitvid.upload");
    auto feedback = upload();
    // There is no "start": the missing address is reported before any attempt begins.
    EXPECT_EQ(feedback->events,
              (std::vector<std::string>{"error NSURLErrorDomain -1009 The Internet connection appears to be offline "
                                        "(no address for twitvid.upload)."}));
    EXPECT_TRUE(fakes.log("twitvid.upload").empty());
}

TEST_F(TwitvidUploadTest, AnAnswerHeldPastFifteenSecondsIsRetriedThreeTimes) {
    auto transport = std::make_shared<platform::FakeHttpTransport>();
    transport->setDefaultScript({}); // never answers
    // Installed before the helper is made, so its requests go to this transport and can be
    // counted. The fixture's teardown resets the services.
    platform::Services::install<platform::HttpTransport>(transport);
    auto helper = QZTwitvidVideoPostHelper::create();
    auto feedback = std::make_shared<RecordingFeedback>();
    helper->uploadVideo(video, "t", "d", QZIos6AccountHelper::initWithAccountType(2)->requestTwitterOAuthData(),
                        feedback);
    // Each attempt gets 15 seconds. At 14.9 there is one request, and at 15.1 the first retry has
    // gone out. By 60.1 the retries at 30 and 45 make four in all, and the last attempt's time-out
    // at 60 has ended the upload.
    runFor(14.9);
    EXPECT_EQ(transport->requests().size(), 1u);
    runFor(0.2);
    EXPECT_EQ(transport->requests().size(), 2u);
    runFor(45);
    EXPECT_EQ(transport->requests().size(), 4u);
    ASSERT_TRUE(feedback->ended());
    // Starts of the first attempt and the first retry only.
    EXPECT_EQ(feedback->events, (std::vector<std::string>{"start", "start", "error FormRequestErrorDomain 2 The request timed out."}));
}

} // namespace
