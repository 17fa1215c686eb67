// The YouTube video flow against the fake services: the three authorization paths, the account
// without a channel, the publish and the link it leaves.

#include "YouTubeFixture.h"

#include "sharing/SharingGlobals.h"
#include "sharing/core/QZSharingErrors.h"
#include "sharing/flows/QZYouTubeVideoSharingFlow.h"

#include "platform/testing/ScratchFolder.h"

#include <fstream>

namespace {

using platform::testing::FakeServices;
using platform::testing::runMainLoopUntil;

// Drives one QZYouTubeVideoSharingFlow through authorizing and publishing, turning the main loop
// until a YtFeedback hears the end. Each test then compares two records: the events the feedback
// heard and the requests the fakes logged. The session is shared program state, reached through
// QZYouTubeSessionData::instance(), so a sign-in, an expiry or an unlinking done in the test is
// seen by flows that already exist. The fakes' logs grow through a test, so the expected counts
// include the requests of its earlier steps.
class YouTubeFlowTest : public YouTubeTest {
protected:
    void SetUp() override {
        // The base goes first: it points the keychain at the temporary home, clears the session
        // and installs the transport and the fake endpoints, so the flow is created against those.
        YouTubeTest::SetUp();
        flow = QZYouTubeVideoSharingFlow::create();
        video = folder.file("AR_Video.mp4");
        // The stream is a temporary, closed at the end of this statement, so all 4000 bytes are on
        // disk before the flow is given the path.
        std::ofstream(video, std::ios::binary) << std::string(4000, 'm');
        flow->setShareFile(video);
        flow->setVideoTitle(std::string("Kitten"));
        flow->setMessage(std::string("Look"));
        flow->setKeywords("kitten,talking");
        flow->setCategory("Entertainment");
    }
    void TearDown() override {
        // Members outlive TearDown, so the fixture lets go of its flow here, while the fakes still
        // run and the session has not been reset.
        flow.reset();
        YouTubeTest::TearDown();
    }
    // Authorizes over the root screen until the feedback hears the end.
    std::vector<std::string> authorize() {
        auto feedback = std::make_shared<YtFeedback>();
        flow->authorizeWithFeedback(feedback, root);
        // EXPECT_TRUE because gtest's fatal assertions need a function returning void. If the wait
        // gives up, the events so far are returned and the caller's comparison fails too.
        EXPECT_TRUE(runMainLoopUntil([&] {
            runUntilIdle();
            // Any last event but "start" counts as the end, so a lone "finish" ends the wait as
            // well, while an empty list goes on waiting.
            return feedback->ended();
        }));
        runFor(1); // the page's dismissal
        return feedback->events;
    }
    std::vector<std::string> publish() {
        auto feedback = std::make_shared<YtFeedback>();
        flow->publishWithFeedback(feedback, root);
        EXPECT_TRUE(runMainLoopUntil([&] { return feedback->ended(); }));
        return feedback->events;
    }
    std::vector<std::string> tokenGrants() const {
        std::vector<std::string> grants;
        // The accounts host's log holds the page's requests too, so only the token path is kept.
        // The first check of such an entry reads as the grant type and its verdict, such as
        // "refresh_token ok".
        for (const auto& entry : fakes.log("oauth.accounts"))
            if (entry.path == "/o/oauth2/token")
                grants.push_back(entry.checks.at(0));
        return grants;
    }

    std::shared_ptr<QZYouTubeVideoSharingFlow> flow;
    platform::testing::ScratchFolder folder;
    std::string video;
};

TEST_F(YouTubeFlowTest, ASignInGoesThroughThePageTheExchangeAndTheChannelTest) {
    EXPECT_TRUE(flow->shouldAuthorize());
    EXPECT_EQ(authorize(), (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(root->presentedViewController()) << "the page is gone";
    EXPECT_FALSE(flow->viewController());
    EXPECT_EQ(tokenGrants(), std::vector<std::string>{"authorization_code ok"});
    EXPECT_EQ(fakes.log("youtube.data").size(), 1u);
    EXPECT_FALSE(flow->shouldAuthorize());
    EXPECT_TRUE(QZYouTubeSessionData::instance()->accountLinked());

    // The next share, also after a restart, asks for nothing, then only for a refresh.
    QZYouTubeSessionData::resetForTesting();
    // The session in memory has just been dropped, so this flow can only learn of the sign-in from
    // what was stored.
    auto next = QZYouTubeVideoSharingFlow::create();
    EXPECT_FALSE(next->shouldAuthorize());
    // A token with 89 seconds left has not expired, yet it already counts as due for a refresh.
    // The existing flow notices because it asks the shared session again.
    expireIn(89);
    EXPECT_TRUE(next->shouldAuthorize());
    // authorize() works on the member, so the new flow has to take the old one's place.
    flow = next;
    EXPECT_EQ(authorize(), (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(tokenGrants(), (std::vector<std::string>{"authorization_code ok", "refresh_token ok"}));
    EXPECT_EQ(fakes.log("youtube.data").size(), 1u) << "a linked account is not tested again";
    EXPECT_EQ(fakes.log("oauth.accounts").front().path, "/o/oauth2/auth");
    // One page request and two token requests make the three entries.
    EXPECT_EQ(fakes.log("oauth.accounts").size(), 3u) << "no second sign-in page";
}

TEST_F(YouTubeFlowTest, AnUnlinkedSessionIsOnlyTestedAndARefreshedOneTestedToo) {
    // signIn() exchanges the code itself, without a page. The single authorization_code grant
    // expected below is therefore its own, and authorize() adds none.
    signIn(false);
    EXPECT_TRUE(flow->shouldAuthorize());
    EXPECT_EQ(authorize(), std::vector<std::string>{"finish"}) << "the test alone reports no start";
    EXPECT_EQ(tokenGrants(), std::vector<std::string>{"authorization_code ok"});
    EXPECT_EQ(fakes.log("youtube.data").size(), 1u);
    EXPECT_FALSE(flow->shouldAuthorize());

    // Now both reasons to authorize hold at once: the account is unlinked and the token is nearly
    // out. The refresh brings back the "start", and the channel test after it raises the count
    // from 1 to 2.
    QZYouTubeSessionData::instance()->setAccountLinked(false);
    expireIn(10);
    EXPECT_EQ(authorize(), (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(tokenGrants().back(), "refresh_token ok");
    EXPECT_EQ(fakes.log("youtube.data").size(), 2u);
}

TEST_F(YouTubeFlowTest, AnAccountWithoutAChannelIsSignedOutAndStartsOverAtTheSignInPage) {
    fakes.setKnobs("ytData", {.reply = "incomplete"});
    // The counter belongs to the whole program and may not be zero here, so the test compares with
    // its value before the sign-out.
    const int logouts = SharingGlobals::shared().youTubeLogouts;
    const auto events = authorize();
    // Fatal, because events[1] is read next.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], std::string("error ") + sharing::errors::kYouTubeFlowDomain + " 2001");
    EXPECT_EQ(SharingGlobals::shared().youTubeLogouts, logouts + 1);
    EXPECT_TRUE(QZYouTubeSessionManager().needToLogin());
    EXPECT_FALSE(platform::Keychain::find(QZYouTubeSessionData::kKeychainService, "accessToken", ""));

    fakes.setKnobs("ytData", {});
    EXPECT_EQ(authorize(), (std::vector<std::string>{"start", "finish"}));
    const auto log = fakes.log("oauth.accounts");
    // One page for each authorize(): the sign-out left no token to refresh, so the second run
    // could not skip it. The projection makes count compare the path of each entry.
    EXPECT_EQ(std::ranges::count(log, std::string("/o/oauth2/auth"), &FakeServices::LogEntry::path), 2);
}

TEST_F(YouTubeFlowTest, TheSignInPagesOtherEndsReachTheFeedback) {
    struct Case {
        const char* signIn;
        const char* tokenReply;
        std::string end;
    };
    // The first two cases vary how the page ends; the third lets the page succeed and spoils the
    // token reply instead. In an expected error the last number is the code and the text before it
    // is the domain, so "could not get access token" is a domain with code 0.
    for (const Case& c : {Case{"denied", "ok", "cancel"}, Case{"error", "ok", "error server_error 0"},
                          Case{"success", "noRefresh", "error could not get access token 0"}}) {
        SCOPED_TRACE(c.signIn);
        fakes.setKnobs("ytAccounts", {.reply = c.tokenReply, .signIn = c.signIn, .route = "/o/oauth2/token"});
        EXPECT_EQ(authorize(), (std::vector<std::string>{"start", c.end}));
        EXPECT_FALSE(root->presentedViewController());
        // No end may leave a usable session behind, or the next case would not start at the page.
        EXPECT_TRUE(flow->shouldAuthorize());
    }
    EXPECT_TRUE(fakes.log("youtube.data").empty());
}

TEST_F(YouTubeFlowTest, ThePublishedLinkIsPlainHttpWhileTheFeedbackGetsTheVideoUrlAsGiven) {
    struct Case {
        const char* url;
        const char* link;
    };
    for (const Case& c : {Case{"https://www.youtube.test/watch?v=a", "http://www.youtube.test/watch?v=a"},
                          Case{"HTTPS://www.youtube.test/watch?v=a", "http://www.youtube.test/watch?v=a"},
                          Case{"hTtPs://x.test/https", "http://x.test/https"},
                          Case{"http://x.test/?u=https://y", "http://x.test/?u=https://y"}, Case{"http", "http"},
                          Case{"xhttps://y", "xhttps://y"}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(QZYouTubeVideoSharingFlow::linkWithPlainScheme(c.url), c.link);
    }

    signIn();
    EXPECT_EQ(publish(), (std::vector<std::string>{"start", "finish https://www.youtube.test/watch?v=yt0001"}));
    EXPECT_EQ(flow->shareLink(), "http://www.youtube.test/watch?v=yt0001");
    EXPECT_EQ(flow->videoThumbnailUrl(), "https://i.ytimg.test/vi/yt0001/default.jpg");
    EXPECT_FALSE(flow->uploader());
    const auto upload = fakes.youTubeUploads().at(0);
    EXPECT_EQ(upload.title, "Kitten");
    EXPECT_EQ(upload.description, "Look");
    EXPECT_EQ(upload.keywords, "kitten,talking");
    EXPECT_EQ(upload.category, "Entertainment");

    platform::Dictionary data;
    flow->saveDataToDictionary(data);
    EXPECT_EQ(data.get("QZYouTubeVideoSharingFlow.shareLink").asString(), "http://www.youtube.test/watch?v=yt0001");
    EXPECT_EQ(data.get("QZYouTubeVideoSharingFlow.videoThumbnailUrl").asString(),
              "https://i.ytimg.test/vi/yt0001/default.jpg");
    auto restored = QZYouTubeVideoSharingFlow::create();
    restored->restoreDataFromDictionary(data);
    EXPECT_EQ(restored->shareLink(), flow->shareLink());
    EXPECT_EQ(restored->videoThumbnailUrl(), flow->videoThumbnailUrl());
    EXPECT_EQ(restored->videoTitle(), "Kitten");

    // An upload error reaches the feedback as it is; a missing file is never sent.
    fakes.setKnobs("ytUpload", {.reply = "noLink"});
    EXPECT_EQ(publish().back(), "error video URL not found in response 1");
    std::filesystem::remove(video);
    // The first 24 characters end inside the message, so its remainder and the code are left
    // unchecked.
    EXPECT_EQ(publish().back().substr(0, 24), "error Video file not enc");
    // The finished upload and the one answered without a link both reached the host; the missing
    // file added none.
    EXPECT_EQ(fakes.youTubeUploads().size(), 2u);
}

} // namespace
