// The two Facebook video flows against the fake graph: the device-account flow's two access
// steps, its upload, server faults that lose nothing, and no account; the sign-on flow's round
// trip out of the app and back, and its publish without a session.

#include "ServiceFlowsFixture.h"

#include "sharing/core/QZSharingErrors.h"
#include "sharing/flows/facebook/QZFacebookIos6VideoSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookVideoSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/services/facebook/QZFacebookSdkPostHelper.h"

#include "platform/foundation/data/PropertyList.h"
#include "platform/social/FacebookSession.h"

namespace {

using platform::AccountStore;
using platform::SocialAccountType;
using platform::testing::FakeServices;

// Drives the flows either bare, with a recording feedback and a null second argument, or through
// the whole share screen; the bare way pins down exact callbacks, the screen way the editor,
// alerts and saved data.
class FacebookFlowsTest : public ServiceFlowsTest {
protected:
    // The link both flows must hold after a successful upload. It is built from the endpoint
    // table, so call it only after SetUp has installed the endpoints; the id 123 has to agree with
    // what the fake graph answers.
    std::string videoLink() const { return *platform::ServiceEndpoints::url("facebook.www") + "/photo.php?v=123"; }
};

// Each access step reports its own start, so a granted run shows two starts and one finish, while
// a refusal in the first step ends the run before the second is asked for.
TEST_F(FacebookFlowsTest, TheAccountFlowAsksTwiceAndADenialCancels) {
    setOffers(platform::DeviceProfile::kSocialFramework, true);
    addAccount(SocialAccountType::facebook, kFacebookToken);
    struct Case {
        const char* name;
        AccountStore::AccessAnswer answer;
        // Expected beginnings, not whole texts, as they are matched with starts_with. The space
        // closing the error entry matters: without it, code 6 would also match a code such as 61.
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"granted", AccountStore::AccessAnswer::granted, {"start", "start", "finish"}},
        {"denied (code 7)", AccountStore::AccessAnswer::denied, {"start", "cancel"}},
        {"another error", AccountStore::AccessAnswer::otherError, {"start", "error AccountStoreErrorDomain 6 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = AccountStore::shared();
        store->setAccessAnswer(SocialAccountType::facebook, c.answer);
        // The store is shared by the cases and its request list keeps growing, so each case reads
        // from its own starting index. If the list was empty at first, the granted case adds two
        // requests and the denied case begins at index 2.
        const auto before = store->accessRequests().size();
        auto flow = std::make_shared<QZFacebookIos6VideoSharingFlow>();
        ASSERT_TRUE(flow->isAvailable());
        auto feedback = std::make_shared<RecordingFeedback>();
        flow->authorizeWithFeedback(feedback, nullptr);
        ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return feedback->ended(); }));
        // Checked fatally before the loop, since the loop indexes both lists by the expected size
        // and would run past a shorter recording.
        ASSERT_EQ(feedback->events.size(), c.events.size());
        for (std::size_t i = 0; i < c.events.size(); ++i)
            EXPECT_TRUE(feedback->events[i].starts_with(c.events[i])) << feedback->events[i];

        // The app's id, one permission per step and the friends audience.
        const auto requests = store->accessRequests();
        // Only a granted first step leads to the second one, so the other two answers must leave a
        // single request, for "email".
        const std::vector<std::string> permissions =
            c.answer == AccountStore::AccessAnswer::granted ? std::vector<std::string>{"email", "publish_stream"}
                                                            : std::vector<std::string>{"email"};
        ASSERT_EQ(requests.size() - before, permissions.size());
        for (std::size_t i = 0; i < permissions.size(); ++i) {
            const auto& options = requests[before + i].options;
            EXPECT_EQ(requests[before + i].type, SocialAccountType::facebook);
            EXPECT_EQ(options[AccountStore::kFacebookAppIdKey].asString(), "731840562097418");
            EXPECT_EQ(options[AccountStore::kFacebookAudienceKey].asString(), AccountStore::kFacebookAudienceFriends);
            // Has to be fatal, because the next line dereferences the array.
            ASSERT_TRUE(options[AccountStore::kFacebookPermissionsKey].array());
            EXPECT_EQ(*options[AccountStore::kFacebookPermissionsKey].array(), platform::Array{platform::Value(permissions[i])});
        }
    }
}

// The account token and the token the fakes were given in SetUp are the same constant, so a "token
// ok" check on the upload shows that the flow sent the account's token.
TEST_F(FacebookFlowsTest, TheAccountFlowUploadsTheEditedVideoWithTheAccountsTokenAndKeepsItsLink) {
    setOffers(platform::DeviceProfile::kSocialFramework, true);
    addAccount(SocialAccountType::facebook, kFacebookToken);
    const std::string sha1 = writeVideo();
    auto flow = std::make_shared<QZFacebookIos6VideoSharingFlow>();
    flow->setVideoTitle(std::string("Video"));
    auto links = std::make_shared<LinkDelegate>();
    auto screen = openScreen({flow}, QZShareType::video, nullptr, links);
    // The clock is manual, so the opening screen gets its half second here before the tap.
    runFor(0.5);
    tapFlow(screen, 0);
    EXPECT_TRUE(inState(screen, screen->editMessageState())) << "converted already: no converting phase";
    // The new title and message are set on the flow straight after OK. The upload checked below
    // must carry "Kitten sings" and not the earlier "Video", so the flow has to read both values
    // after this point and not when the editor opens.
    confirmEditor(screen);
    // What the editor wrote back.
    flow->setVideoTitle(std::string("Kitten sings"));
    flow->setMessage(std::string("Listen to her"));
    // The delegate being asked marks the end of the publish. Reading the log earlier could find
    // the upload missing or unfinished.
    ASSERT_TRUE(driveUntil([&] { return !links->asked.empty(); }));

    const auto posted = uploads("facebook.graph", "/me/videos");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].status, 200);
    EXPECT_EQ(posted[0].fileSha1s, std::vector<std::string>{"source:" + sha1});
    // Vector equality also fixes the order of the text parts: the title comes before the
    // description.
    EXPECT_EQ(posted[0].textSha1s, (std::vector<std::string>{textSha1("title", "Kitten sings"),
                                                            textSha1("description", "Listen to her")}));
    EXPECT_EQ(posted[0].checks.back(), "token ok");
    EXPECT_EQ(flow->shareLink(), videoLink());
    EXPECT_EQ(links->asked[0], flow) << "the published link is offered for link sharing";
    EXPECT_EQ(shareEvents(), (std::vector<std::string>{"ShareMenuClicked facebookIos6", "ShareMenuCompleted facebookIos6"}));

    // Saved keys carry the flow's class name as a prefix, which keeps the values of several flows
    // apart in one dictionary.
    platform::Dictionary saved;
    flow->saveDataToDictionary(saved);
    EXPECT_EQ(saved.get("QZFacebookIos6VideoSharingFlow.shareLink"), platform::Value(videoLink()));
}

// A server answer of 500 and a dropped connection must end the same way: an alert, no link, the
// editor again with the edits, and a second try that succeeds.
TEST_F(FacebookFlowsTest, AFailedUploadReturnsToTheEditorWithTheEditsAndASecondTryPublishesThem) {
    setOffers(platform::DeviceProfile::kSocialFramework, true);
    addAccount(SocialAccountType::facebook, kFacebookToken);
    const std::string sha1 = writeVideo();
    struct Case {
        const char* name;
        FakeServices::Knobs knobs;
    };
    // Both faults name the upload's route, the same path whose log entries are counted below.
    const Case cases[] = {
        {"answered 500", {.reply = "page", .status = 500, .route = "/me/videos"}},
        {"cut off", {.dropConnection = true, .route = "/me/videos"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is kept from case to case, and a failed upload is logged too. Each case
        // therefore adds two entries: the first goes from 0 to 2, the second from 2 to 4.
        const auto before = uploads("facebook.graph", "/me/videos").size();
        fakes.setKnobs("facebook", c.knobs);
        auto flow = std::make_shared<QZFacebookIos6VideoSharingFlow>();
        auto links = std::make_shared<LinkDelegate>();
        auto screen = openScreen({flow}, QZShareType::video, nullptr, links);
        runFor(0.5);
        tapFlow(screen, 0);
        confirmEditor(screen);
        flow->setVideoTitle(std::string("Edited title"));
        flow->setMessage(std::string("Edited words"));
        ASSERT_TRUE(driveUntil([&] { return screen->publishingView()->errorAlert() != nullptr; }));
        EXPECT_TRUE(links->asked.empty());
        EXPECT_EQ(flow->shareLink(), "");

        // Dismissing the alert is what leads back to the editor, so the wait for the edit view has
        // to come after this tap.
        ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
        ASSERT_TRUE(driveUntil([&] { return screen->currentView() == screen->editMessageView(); }, 3));
        EXPECT_TRUE(inState(screen, screen->editMessageState()));
        EXPECT_EQ(flow->videoTitle(), "Edited title");
        EXPECT_EQ(flow->message(), "Edited words");

        // Default knobs lift the fault before the second try. No setter is called from here on, so
        // the title and message in the second upload must be the ones that outlived the failure.
        fakes.setKnobs("facebook", {});
        tapEditorOk(screen);
        ASSERT_TRUE(driveUntil([&] { return !links->asked.empty(); }));
        const auto posted = uploads("facebook.graph", "/me/videos");
        ASSERT_EQ(posted.size(), before + 2);
        EXPECT_EQ(posted.back().status, 200);
        EXPECT_EQ(posted.back().fileSha1s, std::vector<std::string>{"source:" + sha1});
        EXPECT_EQ(posted.back().textSha1s, (std::vector<std::string>{textSha1("title", "Edited title"),
                                                                    textSha1("description", "Edited words")}));
        EXPECT_EQ(flow->shareLink(), videoLink());
    }
}

// The flow is available by device profile but no account is added. The start is still reported
// before the access error, and the empty log shows that the publish stopped before any request.
TEST_F(FacebookFlowsTest, WithNoAccountLeftTheAccountFlowReportsTheAccessErrorAndSendsNothing) {
    setOffers(platform::DeviceProfile::kSocialFramework, true);
    writeVideo();
    auto flow = std::make_shared<QZFacebookIos6VideoSharingFlow>();
    flow->setMessage(std::string("words"));
    auto feedback = std::make_shared<RecordingFeedback>();
    flow->publishWithFeedback(feedback, nullptr);
    runUntilIdle();
    ASSERT_EQ(feedback->events.size(), 2u);
    EXPECT_EQ(feedback->events[0], "start");
    EXPECT_TRUE(feedback->events[1].starts_with("error QZIos6AccountAccessErrorDomain 1")) << feedback->events[1];
    EXPECT_TRUE(fakes.log().empty());
    EXPECT_EQ(flow->shareLink(), "");
}

// Two managers and two screens stand for two runs of the app. The second flow is never given a
// title or message by the test, so whatever it uploads must have come through the data saved in
// the first run.
TEST_F(FacebookFlowsTest, TheSignOnRoundTripRestoresTheEditsAndPublishesThem) {
    // The "fb" scheme makes the sign-on flow available; TearDown puts back a list without it.
    platform::Application::shared().setInstalledSchemes({"http", "https", "mailto", "fb"});
    const std::string sha1 = writeVideo();

    // Run 1: the flow remembers its class, the screen saves the flows' data, the app is left.
    auto manager = QZFacebookSsoManager::create();
    auto flow = QZFacebookVideoSharingFlow::initWithFacebookSsoManager(manager);
    flow->setVideoTitle(std::string("Video"));
    ASSERT_TRUE(flow->isAvailable());
    ASSERT_TRUE(flow->shouldAuthorize());
    // The flow stands second in the list, hence the tap on index 1 below. The rebuilt screen gets
    // its flows in the same order.
    auto screen = openScreen({std::make_shared<QZPhotosVideoSharingFlow>(), flow}, QZShareType::video, manager);
    runFor(0.5);
    tapFlow(screen, 1);
    confirmEditor(screen);
    flow->setVideoTitle(std::string("Round trip"));
    flow->setMessage(std::string("Back again"));
    // The opener records the address instead of leaving the app, so an entry here means that the
    // sign-on has been launched and the saved state can be inspected.
    ASSERT_TRUE(driveUntil([&] { return !opener->openedUrls().empty(); }, 3));
    EXPECT_TRUE(opener->openedUrls()[0].starts_with(platform::FacebookSession::kSignOnAddress)) << opener->openedUrls()[0];
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey(QZFacebookSsoManager::kLastFlowClassKey),
              platform::Value("QZFacebookVideoSharingFlow"));
    const auto stored = platform::PropertyList::readFile(QZSharingViewController::flowsDataPath());
    ASSERT_TRUE(stored && stored->dictionary());
    EXPECT_EQ(stored->dictionary()->get("QZFacebookVideoSharingFlow.message"), platform::Value("Back again"));
    EXPECT_EQ(stored->dictionary()->get("QZFacebookVideoSharingFlow.videoTitle"), platform::Value("Round trip"));
    EXPECT_TRUE(fakes.log().empty());

    // Run 2: the reply URL; a rebuilt screen with new flows resumes at publishing.
    auto back = QZFacebookSsoManager::create();
    // The reply's scheme is "fb" followed by the app id, and the token and its lifetime of 3600
    // seconds sit in the fragment. It must be handled before the screen is rebuilt, as the screen
    // resumes from this manager.
    ASSERT_TRUE(back->determineIfComingFromFacebookAndLoadSessionData(
        "fb731840562097418://authorize#access_token=" + std::string(kFacebookToken) + "&expires_in=3600"));
    auto resumed = QZFacebookVideoSharingFlow::initWithFacebookSsoManager(back);
    auto links = std::make_shared<LinkDelegate>();
    auto rebuilt = openScreen({std::make_shared<QZPhotosVideoSharingFlow>(), resumed}, QZShareType::video, back, links);
    // Nothing is tapped in this run: the rebuilt screen has to move on to publishing by itself.
    ASSERT_TRUE(driveUntil([&] { return !links->asked.empty(); }));
    const auto posted = uploads("facebook.graph", "/me/videos");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].status, 200);
    // The client names the part after the file.
    EXPECT_EQ(posted[0].fileSha1s, std::vector<std::string>{"AR_Video.mp4:" + sha1});
    EXPECT_EQ(posted[0].textSha1s,
              (std::vector<std::string>{textSha1("title", "Round trip"), textSha1("description", "Back again")}));
    EXPECT_EQ(resumed->shareLink(), videoLink());
    EXPECT_EQ(links->asked[0], resumed);
    // The remembered class must be gone after the resumed publish, or a later start could still
    // find a sign-on pending.
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZFacebookSsoManager::kLastFlowClassKey));
}

// Availability and permission to publish are separate: the installed app and a manager make the
// flow available, yet without a session it still asks for authorization.
TEST_F(FacebookFlowsTest, TheSignOnFlowNeedsTheAppAndAValidSessionToPublish) {
    writeVideo();
    auto manager = QZFacebookSsoManager::create();
    auto flow = QZFacebookVideoSharingFlow::initWithFacebookSsoManager(manager);
    EXPECT_FALSE(flow->isAvailable()) << "the social network's app is not installed";
    platform::Application::shared().setInstalledSchemes({"http", "https", "mailto", "fb"});
    EXPECT_TRUE(flow->isAvailable());
    // The scheme is installed by now, so the missing manager alone accounts for this refusal.
    EXPECT_FALSE(QZFacebookVideoSharingFlow::initWithFacebookSsoManager(nullptr)->isAvailable());
    EXPECT_TRUE(flow->shouldAuthorize());
    EXPECT_TRUE(flow->shouldSaveData());

    auto feedback = std::make_shared<RecordingFeedback>();
    flow->publishWithFeedback(feedback, nullptr);
    runUntilIdle();
    // Two events, the second an authorization error: publishing without a session neither opens
    // the sign-on nor sends a request, but ends at once through the feedback.
    ASSERT_EQ(feedback->events.size(), 2u);
    EXPECT_TRUE(feedback->events[1].starts_with("error FBAuthError -666")) << feedback->events[1];
    EXPECT_TRUE(fakes.log().empty());
}

} // namespace
