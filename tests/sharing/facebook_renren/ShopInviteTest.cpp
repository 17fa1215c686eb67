// The shop's friend invite end to end: the panel's invite entry through the invite helper, the
// dialog against the fake web dialog, and the credit for the invited friends.

#include "../../store/shop/ShopFixture.h"

#include "platform/net/ServiceEndpoints.h"
#include "platform/social/AccountStore.h"
#include "platform/social/FacebookWebDialog.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::FakeServices;

// Runs the shop panel's friend invite against started fake services, whose endpoints are installed
// for the test and reset before the shop's own teardown. The test goes from a refused invite,
// through adding an account and an exclude list, to a dialog whose answer moves the toothpaste
// count. Answers arrive later on the main loop, so each step pumps it before checking.
class ShopInviteTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        fakes.setFacebookToken("device-token");
        ASSERT_TRUE(fakes.start());
        // Reached only when the services have started, since a failed ASSERT leaves SetUp at once.
        fakes.installEndpoints();
    }
    void TearDown() override {
        fakes.stop();
        platform::ServiceEndpoints::resetForTesting();
        ShopFixture::TearDown();
    }
    FakeServices fakes;
};

TEST_F(ShopInviteTest, TheInviteEntryOpensTheDialogAndCreditsTheInvitedFriends) {
    loadGrid({{kSmall, 10}, {"fbInvite", 1}});
    open({{kSmall, 100}});
    EXPECT_FALSE(panel->canShowFBInvite()); // no account, no app

    platform::AccountStore::shared()->addAccount({platform::SocialAccountType::facebook, "kit", "device-token", ""});
    ASSERT_TRUE(panel->canShowFBInvite());
    // Friend 11 counts as already invited, so when the list grows to 11 and 22 only 22 earns a
    // credit.
    status_->setFacebookInviteExcludeIds(std::vector<std::string>{"11"});
    const int before = status_->toothpasteCount();
    panel->showFBInviteDialog();
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::FacebookWebDialog>(screen->presentedViewController()));
    ASSERT_TRUE(platform::testing::runMainLoopUntil(
        [&] { return status_->facebookInviteExcludeIds() == std::vector<std::string>{"11", "22"}; }));
    EXPECT_GT(status_->toothpasteCount(), before) << "the one new friend is credited";
    ASSERT_EQ(fakes.log("facebook.www").size(), 1u);
    EXPECT_EQ(fakes.log("facebook.www")[0].checks, (std::vector<std::string>{"token ok", "redirect ok"}));

    // A cancelled dialog credits nothing.
    fakes.setKnobs("facebookWeb", {.reply = "cancelled"});
    const int after = status_->toothpasteCount();
    panel->showFBInviteDialog();
    // A cancelled invite changes no status value to wait on, so the request count is the signal:
    // the first dialog's request plus this one makes 2.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return fakes.log("facebook.www").size() == 2; }));
    // Lets the cancelled answer work through, or a late credit would be missed by the comparison.
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), after);
}

} // namespace
