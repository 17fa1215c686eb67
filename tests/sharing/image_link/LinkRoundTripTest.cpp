// The Facebook link flow on the social network's own client across its sign-on: the link screen
// saves the flow (the user's edited message, the link, its name, description and picture) and
// leaves; the link screen of the next launch resumes it at publishing and the post reaches the
// fake graph with every field.

#include "tests/sharing/share_screen/ShareScreenFixture.h"

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "sharing/flows/facebook/QZFacebookTextSharingFlow.h"
#include "sharing/flows/QZTextSharingFlowsFactory.h"
#include "sharing/views/QZSharingEditMessageView.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/data/Json.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/text/TextView.h"

namespace {

using platform::testing::FakeServices;

class LinkRoundTripTest : public ShareScreenTest {
protected:
    void SetUp() override {
        ShareScreenTest::SetUp();
        auto profile = platform::DeviceProfile::current();
        profile.setOffers(platform::DeviceProfile::kSocialFramework, false);
        profile.setOffers(platform::DeviceProfile::kTwitterFramework, false);
        platform::DeviceProfile::setCurrent(profile);
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto", "fb"});
        fakes.setFacebookToken("T0K3N");
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
        // The description the link post carries is the grid's Facebook text.
        resetMarketingStateForTesting();
        const platform::Dictionary promo{
            {"name", "videoLink"},
            {"list", platform::Value(platform::Array{
                         platform::Value(platform::Dictionary{{"id", "FB"}, {"text", "Kit on %s"}})})}};
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
            QZAppsGrid::dataFilePath(),
            platform::Json::serialize(platform::Value(platform::Dictionary{
                {"sharingPromoText", platform::Value(platform::Array{platform::Value(promo)})}}))));
    }
    void TearDown() override {
        fakes.stop();
        resetMarketingStateForTesting();
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        platform::DeviceProfile::resetCurrent();
        ShareScreenTest::TearDown();
    }
    // The link screen as the product scene opens it after a video host's publish.
    std::shared_ptr<QZSharingViewController>
    openLinkScreen(const std::shared_ptr<QZFacebookSsoManager>& manager) {
        auto flows = QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithVideoTitle(
            std::string("Kit sings"), "http://www.youtube.test/watch?v=yt0001",
            std::string("http://i.youtube.test/vi/yt0001/0.jpg"), manager);
        return openScreen(std::move(flows), QZShareType::link, manager, nullptr,
                          QZSharingEditMessageView::create());
    }

    FakeServices fakes;
};

TEST_F(LinkRoundTripTest, TheFacebookLinkFlowResumesAtPublishingAfterTheSignOn) {
    auto manager = QZFacebookSsoManager::create();
    auto first = openLinkScreen(manager);
    runFor(0.5);
    const auto flows = first->mainView()->sharingFlows();
    ASSERT_EQ(flows.size(), 2u) << "no sheets: mail and Facebook's own client";
    auto facebook = std::dynamic_pointer_cast<QZFacebookTextSharingFlow>(flows[1]);
    ASSERT_TRUE(facebook);
    // What the editor shows and keeps (the editor's own typing is the message views' concern).
    facebook->setMessage(std::string("Kit sings for you"));
    tapFlow(first, 1);
    runFor(1);
    auto editor = std::dynamic_pointer_cast<QZSharingEditMessageView>(first->editMessageView());
    ASSERT_EQ(first->currentView(), editor) << "the link post's message is edited first";
    tap(editor->okButton());
    runFor(1);
    EXPECT_EQ(manager->lastFlowClass(), "QZFacebookTextSharingFlow");

    // The next launch is handed the sign-on reply and rebuilds the link screen.
    auto relaunched = QZFacebookSsoManager::create();
    ASSERT_TRUE(relaunched->determineIfComingFromFacebookAndLoadSessionData(
        "fb731840562097418://authorize#access_token=T0K3N&expires_in=3600"));
    auto second = openLinkScreen(relaunched);
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return !fakes.log("facebook.graph").empty(); }));
    runFor(1);
    EXPECT_EQ(second->currentView(), second->afterPublishView());
    auto resumed =
        std::dynamic_pointer_cast<QZFacebookTextSharingFlow>(second->mainView()->sharingFlows()[1]);
    EXPECT_EQ(resumed->message(), "Kit sings for you");
    EXPECT_EQ(resumed->linkDescription(), "Kit on %s");
    const auto log = fakes.log("facebook.graph");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "/me/feed");
    EXPECT_EQ(log[0].checks, (std::vector<std::string>{
                                 "fields message,link,picture,name,description,access_token", "token ok"}));
    EXPECT_FALSE(relaunched->lastFlowClass());
}

} // namespace
