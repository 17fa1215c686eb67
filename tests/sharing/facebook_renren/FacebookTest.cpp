// The Facebook client: posts and uploads against the fake graph, the progress throttle and its
// process-wide receiver, and the invite dialog against the fake web dialog.

#include "ServicesFixture.h"

#include "sharing/flows/facebook/QZFacebookIos6VideoSharingFlow.h"
#include "sharing/services/facebook/QZFacebookSdkInviteHelper.h"
#include "sharing/services/facebook/QZFacebookSdkPostHelper.h"
#include "sharing/services/facebook/QZFacebookVideoPostHelper.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/data/Json.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/security/Keychain.h"
#include "platform/social/AccountStore.h"
#include "platform/social/FacebookGraphRequest.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::testing::FakeServices;
using platform::testing::runMainLoopUntil;

// Runs the Facebook post, video upload and invite helpers against a fake service, with one test
// swapping in a silent transport. The fixture starts the fake, opens a session and writes sample
// media; a test then picks a reply through the knobs, calls a helper and pumps the main loop until
// a recorder holds an outcome. The results are checked twice, in the recorded events and in the
// fake's request log. The same token goes to the fake and to the session, which is what the "token
// ok" checks rest on. Keychain folder, installed schemes, accounts and progress receiver are
// shared by the process, so what a test leaves there can reach the next one.
constexpr const char* kToken = "fb-token-31";

// Flattens the text, image, video and invite callbacks into short strings, so that one recorder
// serves all the helpers and a test can compare plain lists. Progress goes into a list of its own,
// because waitForEnd stops at the first entry in events and a progress report must not count as an
// ending.
struct PostRecorder : QZFacebookSdkPostHelperTextDelegate, QZFacebookSdkPostHelperImageDelegate,
                      QZFacebookSdkPostHelperVideoDelegate, QZFacebookSdkInviteHelperInviteDelegate {
    void facebookPostTextProgress(float p) override { progress.push_back(p); }
    void facebookPostTextCanceled() override { events.push_back("cancel"); }
    void facebookPostTextFinished() override { events.push_back("finish"); }
    void facebookPostTextFailed(const platform::Error& e) override { fail(e); }
    void facebookPostImageProgress(float p) override { progress.push_back(p); }
    void facebookPostImageCanceled() override { events.push_back("cancel"); }
    void facebookPostImageFinished() override { events.push_back("finish"); }
    void facebookPostImageFailed(const platform::Error& e) override { fail(e); }
    void facebookPostVideoProgress(float p) override { progress.push_back(p); }
    void facebookPostVideoCanceled() override { events.push_back("cancel"); }
    void facebookPostVideoFinished(const std::string& url) override { events.push_back("finish " + url); }
    void facebookPostVideoFailed(const platform::Error& e) override { fail(e); }
    // Each id is added with a leading space, so 11 and 22 give "invited 11 22" and an empty list
    // would give just "invited".
    void inviteSuccess(const std::vector<std::string>& ids) override {
        std::string joined;
        for (const auto& id : ids)
            joined += " " + id;
        events.push_back("invited" + joined);
    }
    void inviteCanceled() override { events.push_back("invite cancelled"); }
    void inviteFailed(const platform::Error& e) override { fail(e); }
    // Keeps only domain and code, so the expected strings do not depend on the wording of a
    // description.
    void fail(const platform::Error& e) { events.push_back("error " + e.domain + " " + std::to_string(e.code)); }

    std::vector<std::string> events;
    std::vector<float> progress;
};

class FacebookTest : public ServicesTest {
protected:
    // The base set-up runs first because the home folder is used below. A fake that does not start
    // ends the set-up at the assertion, before the endpoints are installed.
    void SetUp() override {
        ServicesTest::SetUp();
        fakes.setFacebookToken(kToken);
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
        platform::Keychain::setDirectory((home->path() / "keychain").string());
        sessionManager = std::make_shared<QZFacebookSdkSessionManager>();
        // Plays the sign-in by hand: the session is reopened and then given the redirect address
        // that ends an authorization, with the token and a lifetime of 3600 seconds in its
        // fragment. The posting tests can then start signed in, without a dialog.
        sessionManager->fbSession().reopenForReply();
        sessionManager->fbSession().handleOpenURL("fb731840562097418://authorize#access_token=" + std::string(kToken) +
                                                  "&expires_in=3600");
        video = folder.file("clip.mp4");
        // The content is one repeated letter, so a test can rebuild the same 150000 bytes in
        // memory and compare hashes without reading the file.
        std::ofstream(video, std::ios::binary) << std::string(150000, 'm');
        photo = folder.file("photo.jpg");
        std::ofstream(photo, std::ios::binary) << std::string(3000, 'p');
    }
    // Puts the scheme list back because the availability test adds "fb" to it, which would make
    // the invite helper available in later tests too. The base tear-down comes last, after the
    // fixture's own changes are undone.
    void TearDown() override {
        fakes.stop();
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        platform::Keychain::resetForTesting();
        ServicesTest::TearDown();
    }
    // Returns as soon as the recorder holds any event, so a test that posts twice must clear the
    // events in between, or the second wait ends at once on the old outcome. A timeout is recorded
    // as a failure but does not stop the test.
    void waitForEnd() { EXPECT_TRUE(runMainLoopUntil([&] { return !rec->events.empty(); })); }
    // Without a request the list is empty, so a comparison fails cleanly instead of calling back()
    // on an empty log.
    std::vector<std::string> fieldsOfLastPost() const {
        const auto log = fakes.log("facebook.graph");
        return log.empty() ? std::vector<std::string>{} : log.back().checks;
    }

    FakeServices fakes;
    platform::testing::ScratchFolder folder;
    std::string video, photo;
    std::shared_ptr<QZFacebookSdkSessionManager> sessionManager;
    std::shared_ptr<PostRecorder> rec = std::make_shared<PostRecorder>();
};

TEST_F(FacebookTest, LinkPostsSendOnlyTheKeysTheyHave) {
    auto helper = QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(sessionManager);
    // Name, words and picture are passed but the link is not, and the message is only whitespace.
    // The expected request carries the token alone: details of a link are dropped when there is no
    // link, and a blank message counts as none.
    helper->postText(" \t\n", std::nullopt, std::string("name"), std::string("words"), std::string("https://p.test/a.png"), rec);
    waitForEnd();
    EXPECT_EQ(rec->events, std::vector<std::string>{"finish"});
    EXPECT_EQ(fieldsOfLastPost(), (std::vector<std::string>{"fields access_token", "token ok"}));

    rec->events.clear();
    // With a link the description travels too. Name and picture are absent here, and their keys
    // are left out rather than sent with empty values.
    helper->postText("Look", std::string("https://l.test"), std::nullopt, std::string("words"), std::nullopt, rec);
    waitForEnd();
    EXPECT_EQ(fieldsOfLastPost(), (std::vector<std::string>{"fields message,link,description,access_token", "token ok"}));
}

TEST_F(FacebookTest, PhotoAndVideoRepliesMapToTheirOutcomes) {
    struct Case {
        const char* reply;
        const char* photo;
        // Null stands for success, since that outcome contains an address known only at run time.
        const char* video;
    };
    const std::string address = *platform::ServiceEndpoints::url("facebook.www") + "/photo.php?v=123";
    const Case cases[] = {
        {"ok", "finish", nullptr},
        {"empty", "error UNKNOWN 2", "error UNKNOWN 1"},
        {"error", "error FacebookClientErrorDomain 2", "error FacebookClientErrorDomain 2"},
        {"page", "error FacebookClientErrorDomain 3", "error FacebookClientErrorDomain 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The status 502 is set in all four rounds, yet "ok" must still finish, so the number
        // matters only to some of the replies.
        fakes.setKnobs("facebook", {.reply = c.reply, .status = 502});
        auto helper = QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(sessionManager);
        rec->events.clear();
        // Photo and video go through the same helper one after the other, so a helper must be
        // usable again once its post has ended. An empty reply tells the two apart: code 2 for the
        // photo, code 1 for the video.
        helper->postImage(photo, std::nullopt, rec);
        waitForEnd();
        EXPECT_EQ(rec->events, std::vector<std::string>{c.photo});
        rec->events.clear();
        helper->postVideo(video, "t", "d", rec);
        waitForEnd();
        EXPECT_EQ(rec->events, std::vector<std::string>{c.video ? std::string(c.video) : "finish " + address});
    }
    // The video went as a file part named by its file name, with its exact bytes.
    const auto log = fakes.log("facebook.graph");
    // The last entry belongs to the video of the "page" round. The request is logged with its file
    // hash even though the post ended in an error.
    EXPECT_EQ(log.back().fileSha1s, std::vector<std::string>{"clip.mp4:" + FakeServices::sha1Hex(std::string(150000, 'm'))});
}

TEST_F(FacebookTest, ProgressIsThrottledAndTheReceiverIsThePostInFlight) {
    // A transport that never answers keeps the post in flight with no progress of its own.
    auto transport = std::make_shared<platform::FakeHttpTransport>();
    transport->setDefaultScript({});
    platform::Services::install<platform::HttpTransport>(transport);
    auto helper = QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(sessionManager);
    helper->postVideo(video, "t", "d", rec);
    runUntilIdle();
    EXPECT_EQ(platform::FacebookGraphRequest::currentProgressReceiver().get(),
              static_cast<platform::FacebookProgressReceiver*>(helper.get()));
    const double start = clock().now();
    struct Report {
        // Seconds after the start of the sequence, not since the previous report.
        double at;
        float fraction;
    };
    // Traced: 0.2 at time 0 is passed on; 0.3 comes 0.05 s later and is dropped; 0.4 comes 0.15 s
    // after the last one passed on and goes through; 1.0 follows only 0.01 s later and still goes
    // through, because completion is exempt from the throttle. Without that exemption a progress
    // bar could stop short of its end.
    for (const Report& r : {Report{0, 0.2f}, Report{0.05, 0.3f}, Report{0.15, 0.4f}, Report{0.16, 1.0f}}) {
        // Advances by the distance to the target time, so the steps are measured from one start
        // and do not add up their rounding.
        runFor(start + r.at - clock().now());
        // The fraction is turned into bytes out of 1000, so 0.2 is reported as 200 of 1000. The
        // floats are compared exactly afterwards, so the helper must pass on the plain quotient.
        helper->connectionDidSendBodyData(static_cast<std::int64_t>(r.fraction * 1000), 1000);
    }
    EXPECT_EQ(rec->progress, (std::vector<float>{0.2f, 0.4f, 1.0f}));
    helper->cancelPosting();
    waitForEnd();
    EXPECT_EQ(rec->events, std::vector<std::string>{"cancel"});
    EXPECT_EQ(platform::FacebookGraphRequest::currentProgressReceiver(), nullptr);

    // A helper that goes while posting leaves no receiver behind.
    auto other = QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(sessionManager);
    other->postText("x", std::nullopt, std::nullopt, std::nullopt, std::nullopt, rec);
    EXPECT_NE(platform::FacebookGraphRequest::currentProgressReceiver(), nullptr);
    // The receiver is checked straight after the reset, without pumping the main loop, so the
    // helper has to give up its place as it is destroyed and not in a later callback.
    other.reset();
    EXPECT_EQ(platform::FacebookGraphRequest::currentProgressReceiver(), nullptr);
}

// Covers the upload that takes its token from the caller instead of from a session manager. The
// upload method runs one transfer to its end and returns everything that was reported.
class DirectUploadTest : public FacebookTest {
protected:
    std::shared_ptr<RecordingFeedback> upload() {
        auto helper = QZFacebookVideoPostHelper::create();
        // Keeps the helper alive after this method returns, until the next upload replaces it or
        // the fixture goes.
        held = helper;
        auto feedback = std::make_shared<RecordingFeedback>();
        helper->postVideo(video, "Title", "Words", kToken, feedback);
        EXPECT_TRUE(runMainLoopUntil([&] { return feedback->ended(); }));
        return feedback;
    }
    std::shared_ptr<QZFacebookVideoPostHelper> held;
};

TEST_F(DirectUploadTest, RepliesMapToTheVideoAddressOrErrors) {
    const std::string address = *platform::ServiceEndpoints::url("facebook.www") + "/photo.php?v=123";
    struct Case {
        const char* reply;
        std::string outcome;
    };
    // For "error_msg" the message text takes the place of the error's domain, with code 1. An
    // empty reply and a page both end as UNKNOWN 1, so here a page is not told apart as it is in
    // the post helper.
    const Case cases[] = {
        {"ok", "finish " + address},
        {"error_msg", "error Video file is too large 1"},
        {"empty", "error UNKNOWN 1"},
        {"page", "error UNKNOWN 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fakes.setKnobs("facebook", {.reply = c.reply, .status = 502});
        const std::string outcome = upload()->events.back();
        // The error's generated description follows its domain and code.
        EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome);
        // The prefix must be followed by the end or a space. Otherwise an expected "error UNKNOWN
        // 1" would also accept a code such as 12.
        EXPECT_TRUE(outcome.size() == c.outcome.size() || outcome[c.outcome.size()] == ' ');
    }
    // Entry 0 is the upload of the "ok" round, the first in this test. The file part is called
    // "source" here, whereas the post helper names it after the file.
    const auto log = fakes.log("facebook.graph");
    EXPECT_EQ(log[0].checks, (std::vector<std::string>{"file ok", "fields title,description,access_token", "token ok"}));
    EXPECT_EQ(log[0].fileSha1s, std::vector<std::string>{"source:" + FakeServices::sha1Hex(std::string(150000, 'm'))});
}

TEST_F(DirectUploadTest, ACancelledSlowUploadReportsOnlyTheCancel) {
    fakes.setKnobs("facebook", {.gated = true});
    auto helper = QZFacebookVideoPostHelper::create();
    auto feedback = std::make_shared<RecordingFeedback>();
    helper->postVideo(video, "t", "d", kToken, feedback);
    // Waits until the request has reached the fake and the start has been reported. The gate holds
    // the reply back, so the cancel is certain to hit an upload in flight.
    ASSERT_TRUE(runMainLoopUntil([&] { return fakes.arrivals() == 1 && !feedback->events.empty(); }));
    helper->cancel();
    // Gives a late finish or error the chance to arrive, so that the exact list below would show
    // it.
    runUntilIdle();
    EXPECT_EQ(feedback->events, (std::vector<std::string>{"start", "cancel"}));
}

TEST(InviteParametersTest, ExcludedIdsJoinAndToKeysAreCollected) {
    using Ids = std::optional<std::vector<std::string>>;
    // An empty list and a missing list must behave alike: the key is left out, not sent with an
    // empty value.
    const std::pair<Ids, std::optional<std::string>> cases[] = {
        {Ids{{"a"}}, "a"}, {Ids{{"a", "b", "c"}}, "a,b,c"}, {Ids{std::vector<std::string>{}}, std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& [ids, joined] : cases) {
        const auto params = QZFacebookSdkInviteHelper::dialogParameters("Hi", std::nullopt, ids);
        EXPECT_EQ(params.contains("exclude_ids"), joined.has_value());
        if (joined) {
            EXPECT_EQ(params.get("exclude_ids").asString(), *joined);
        }
        EXPECT_FALSE(params.contains("title"));
        EXPECT_EQ(params.get("message").asString(), "Hi");
    }
    // The escapes %5B and %5D are square brackets, so the keys read to[0] and to[1]. Their values
    // are collected in order, and the request number is not taken for an id.
    EXPECT_EQ(QZFacebookSdkInviteHelper::invitedIds("fbconnect://success?request=9&to%5B0%5D=11&to%5B1%5D=22"),
              (std::vector<std::string>{"11", "22"}));
    EXPECT_TRUE(QZFacebookSdkInviteHelper::invitedIds("fbconnect://success?request=9").empty());
}

class InviteTest : public FacebookTest {
protected:
    // Signs a Facebook account in on the device and builds a helper without an SSO manager, so the
    // helper has to go through that account and needs no authorization of its own. The checks are
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<QZFacebookSdkInviteHelper> deviceAccountHelper() {
        platform::AccountStore::shared()->addAccount({platform::SocialAccountType::facebook, "kit", kToken, ""});
        auto helper = QZFacebookSdkInviteHelper::initWithFacebookSsoManager(nullptr);
        EXPECT_TRUE(helper->available());
        EXPECT_TRUE(helper->accountHelper());
        EXPECT_FALSE(helper->shouldAuthorize());
        return helper;
    }
};

TEST_F(InviteTest, TheDialogReportsTheInvitedIdsOrACancel) {
    struct Case {
        const char* reply;
        const char* outcome;
    };
    // A dialog that completes without naming anyone is reported as a cancel, not as a success with
    // an empty list.
    for (const Case& c : {Case{"ok", "invited 11 22"}, Case{"cancelled", "invite cancelled"},
                          Case{"completedWithoutIds", "invite cancelled"}}) {
        SCOPED_TRACE(c.reply);
        fakes.setKnobs("facebookWeb", {.reply = c.reply});
        rec->events.clear();
        std::weak_ptr<QZFacebookSdkInviteHelper> weak;
        {
            // The inner scope drops the test's own reference while the dialog is still open. From
            // then on the weak pointer shows whether the helper is kept alive for as long as it is
            // needed, and no longer.
            auto helper = deviceAccountHelper();
            weak = helper;
            helper->showInviteFriendsDialogWithMessage("Join me", std::nullopt, std::vector<std::string>{"7"}, rec);
        }
        EXPECT_FALSE(weak.expired()); // kept while the dialog is up
        waitForEnd();
        EXPECT_EQ(rec->events, std::vector<std::string>{c.outcome});
        // Lets the dismissal and the release that follow the outcome finish. A helper still alive
        // after this would be holding itself for good.
        runUntilIdle();
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(root->presentedViewController(), nullptr);
        // The next round adds the account again, so without this the store would gather one per
        // round.
        platform::AccountStore::shared()->removeAllAccounts();
    }
    for (const auto& entry : fakes.log("facebook.www"))
        EXPECT_EQ(entry.checks, (std::vector<std::string>{"token ok", "redirect ok"}));
}

// The invite and the video flow ask the device for its Facebook account alike, under the account
// store's option keys: the app's id, one permission and the friends audience.
TEST_F(InviteTest, TheInviteAsksForTheAccountWithTheStoresOptionKeysAsTheVideoFlowDoes) {
    using platform::AccountStore;
    auto store = AccountStore::shared();
    auto helper = deviceAccountHelper();
    auto invite = std::make_shared<RecordingFeedback>();
    helper->authorizeWithFeedback(invite);
    ASSERT_TRUE(runMainLoopUntil([&] { return invite->ended(); }));
    // Nothing follows the word, so the authorization finishes with an empty result.
    EXPECT_EQ(invite->events.back(), "finish ");
    auto flow = std::make_shared<QZFacebookIos6VideoSharingFlow>();
    auto video = std::make_shared<RecordingFeedback>();
    flow->authorizeWithFeedback(video, nullptr);
    ASSERT_TRUE(runMainLoopUntil([&] { return video->ended(); }));

    const auto requests = store->accessRequests();
    // The invite's, then the flow's two.
    const std::vector<std::string> permissions{"email", "email", "publish_stream"};
    ASSERT_EQ(requests.size(), permissions.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].type, platform::SocialAccountType::facebook);
        const platform::Dictionary expected{
            {AccountStore::kFacebookAppIdKey, "731840562097418"},
            {AccountStore::kFacebookPermissionsKey,
             platform::Value(platform::Array{platform::Value(permissions[i])})},
            {AccountStore::kFacebookAudienceKey, AccountStore::kFacebookAudienceFriends}};
        ASSERT_TRUE(requests[i].options.dictionary());
        // Equal sizes plus a match for each expected key rule out extra options, which the loop
        // alone would not notice.
        EXPECT_EQ(requests[i].options.dictionary()->size(), expected.size());
        // Values are compared as JSON text, so the permission arrays are matched by content.
        for (const auto& [key, value] : expected)
            EXPECT_EQ(platform::Json::serialize(requests[i].options[key]), platform::Json::serialize(value))
                << key;
    }
}

TEST_F(InviteTest, AnEmptyAccountListFailsWithoutADialog) {
    auto helper = deviceAccountHelper();
    // The account disappears after the helper was found available, so the empty list is met only
    // when the dialog is asked for. The failure must reach the delegate, with no page requested
    // and nothing presented.
    platform::AccountStore::shared()->removeAllAccounts();
    helper->showInviteFriendsDialogWithMessage("Join me", std::nullopt, std::nullopt, rec);
    waitForEnd();
    EXPECT_EQ(rec->events, std::vector<std::string>{"error QZIos6AccountAccessErrorDomain 1"});
    EXPECT_TRUE(fakes.log("facebook.www").empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(InviteTest, AvailabilityFollowsTheSystemTheAccountAndTheInstalledApp) {
    auto helper = QZFacebookSdkInviteHelper::initWithFacebookSsoManager(nullptr);
    EXPECT_FALSE(helper->available()); // no account, no app
    // The installed app is enough without an account, and the missing account helper below shows
    // that the two routes stay separate.
    platform::Application::shared().addInstalledScheme("fb");
    EXPECT_TRUE(helper->available());
    EXPECT_FALSE(helper->accountHelper());
    auto profile = platform::DeviceProfile::current();
    // The app is still installed at this point, so the older system version alone makes the helper
    // unavailable.
    profile.setSystemVersion("4.3");
    platform::DeviceProfile::setCurrent(profile);
    EXPECT_FALSE(helper->available());
}

} // namespace
