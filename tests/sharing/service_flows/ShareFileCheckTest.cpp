// Every uploading video flow hands on the video only when its file is there and holds something:
// otherwise the "video file not encoded" error, code 1, and the services receive nothing.

#include "ServiceFlowsFixture.h"

#include "sharing/QZTellyAgreementHelper.h"
#include "sharing/core/QZSharingErrors.h"
#include "sharing/flows/facebook/QZFacebookIos6VideoSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookVideoSharingFlow.h"
#include "sharing/flows/QZRenrenVideoSharingFlow.h"
#include "sharing/flows/twitter/QZTwitvidIos5VideoSharingFlow.h"
#include "sharing/flows/twitter/QZTwitvidIos6VideoSharingFlow.h"
#include "sharing/services/renren/QZRenrenSessionData.h"

namespace {

using platform::SocialAccountType;
using platform::testing::FakeServices;

// Takes five video flows through authorization and then publishing, once with the share file
// removed and once with a zero-byte file in its place, and compares what the feedback hears.
// Accounts, the terms answer, the sign-on session and the Renren session are all put in place
// first, so that the file is the one thing lacking when publishing starts. The Renren session is
// reached through a static instance and saved, so the teardown resets it before the base fixture
// takes down its own state.
class ShareFileCheckTest : public ServiceFlowsTest {
protected:
    void TearDown() override {
        QZRenrenSessionData::resetForTesting();
        ServiceFlowsTest::TearDown();
    }
};

TEST_F(ShareFileCheckTest, AMissingOrEmptyVideoIsTheNotEncodedErrorFromEveryFlowAndNothingIsSent) {
    // Every service ready to take the video.
    setOffers(platform::DeviceProfile::kSocialFramework, true);
    setOffers(platform::DeviceProfile::kTwitterFramework, true);
    addAccount(SocialAccountType::facebook, kFacebookToken);
    addAccount(SocialAccountType::twitter, "tk");
    QZTellyAgreementHelper::create()->agree();
    auto manager = QZFacebookSsoManager::create();
    ASSERT_TRUE(manager->determineIfComingFromFacebookAndLoadSessionData(
        "fb731840562097418://authorize#access_token=" + std::string(kFacebookToken) + "&expires_in=3600"));
    auto renren = QZRenrenSessionData::instance();
    renren->setAccessToken(std::string(FakeServices::kRenrenIssuedToken));
    renren->setExpiryDate(platform::Date{clock().now() + 3600});
    renren->saveNow();

    struct Case {
        const char* name;
        std::function<std::shared_ptr<QZAbstractVideoSharingFlow>()> make;
    };
    // Factories rather than flows: each of the ten rounds (two file states, five flows) calls
    // `make` again, and only the sign-on manager is handed on from round to round.
    const Case flows[] = {
        {"Facebook account", [] { return std::make_shared<QZFacebookIos6VideoSharingFlow>(); }},
        {"Facebook sign-on", [&] { return QZFacebookVideoSharingFlow::initWithFacebookSsoManager(manager); }},
        {"Twitvid, account framework", [] { return std::make_shared<QZTwitvidIos6VideoSharingFlow>(); }},
        {"Twitvid, older framework", [] { return std::make_shared<QZTwitvidIos5VideoSharingFlow>(); }},
        {"Renren", [] { return std::make_shared<QZRenrenVideoSharingFlow>(); }},
    };
    const std::string notEncoded =
        std::string("error ") + sharing::errors::kVideoNotEncodedDomain + " " + std::to_string(sharing::errors::kVideoNotEncodedCode);
    for (const bool empty : {false, true}) {
        for (const auto& c : flows) {
            SCOPED_TRACE(std::string(c.name) + (empty ? ", empty file" : ", no file"));
            auto flow = c.make();
            flow->setMessage(std::string("words"));
            // Access is settled before the file is touched, so a refused publish cannot come from
            // a missing authorization. The "finish" is checked separately because ended() is also
            // true after a cancel or an error.
            if (flow->shouldAuthorize()) {
                auto authorized = std::make_shared<RecordingFeedback>();
                flow->authorizeWithFeedback(authorized, nullptr);
                ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return authorized->ended(); }));
                ASSERT_TRUE(authorized->events.back().starts_with("finish")) << authorized->events.back();
            }
            // Done in both rounds, so that no file from earlier work is picked up; the empty round
            // then writes its own.
            platform::FileSystem::removeItem(*flow->shareFile());
            if (empty) {
                platform::FileSystem::createDirectories(AnimRecording::documentsPathAR());
                // Asserted because a failed write would leave no file, and the round would pass as
                // a second missing-file case.
                ASSERT_TRUE(platform::FileSystem::writeFileAtomically(*flow->shareFile(), platform::Data{}));
            }
            auto feedback = std::make_shared<RecordingFeedback>();
            flow->publishWithFeedback(feedback, nullptr);
            ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return feedback->ended(); }));
            // Fatal, since the next lines index both events.
            ASSERT_EQ(feedback->events.size(), 2u);
            EXPECT_EQ(feedback->events[0], "start");
            EXPECT_TRUE(feedback->events[1].starts_with(notEncoded)) << feedback->events[1];
        }
    }
    EXPECT_TRUE(fakes.log().empty()) << FakeServices::logLine(fakes.log().front());
}

} // namespace
