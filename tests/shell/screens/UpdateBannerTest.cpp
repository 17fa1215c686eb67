/*
 * Follows the update banner through its three ends: its own ten-second timer, a touch and an
 * explicit close. Each must take it off the window, and a touch or close must also cancel the
 * timer.
 */
#include "ScreensFixture.h"

#include "shell/overlays/QZUpdateBanner.h"

#include "platform/foundation/threads/RunLoop.h"

namespace {

class UpdateBannerTest : public ScreensFixture {
protected:
    std::shared_ptr<QZUpdateBanner> show(std::optional<std::string> link) {
        auto banner = QZUpdateBanner::create({0, 20, 320, 60}, std::move(link));
        window()->addSubview(banner);
        return banner;
    }
};

TEST_F(UpdateBannerTest, ClosesItselfAfterTenSeconds) {
    // Only the window keeps the banner alive here, so expiry shows that it was removed and nothing
    // else holds it.
    std::weak_ptr<QZUpdateBanner> weak = show("http://maker.example/update");
    runFor(9.9);
    ASSERT_FALSE(weak.expired());
    EXPECT_NE(weak.lock()->superview(), nullptr);
    runFor(0.2);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(opener_->openedUrls().empty());
}

TEST_F(UpdateBannerTest, TouchingItOpensTheLinkAndRemovesIt) {
    auto banner = show("http://maker.example/update");
    // The centre of the banner: 20 + 60 / 2 = 50.
    platform::tapAt(window(), {160, 50});
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_EQ(opener_->openedUrls(), std::vector<std::string>{"http://maker.example/update"});
    // The pending close went with it.
    EXPECT_EQ(platform::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(UpdateBannerTest, WithoutALinkTouchingOnlyRemovesIt) {
    // A missing link and an empty one must behave alike.
    for (std::optional<std::string> link : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        auto banner = show(link);
        banner->getIt();
        EXPECT_EQ(banner->superview(), nullptr);
    }
    EXPECT_TRUE(opener_->openedUrls().empty());
}

TEST_F(UpdateBannerTest, CloseCancelsThePendingClose) {
    auto banner = show("http://maker.example/update");
    banner->close();
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_EQ(platform::RunLoop::main().scheduledTimerCount(), 0u);
    window()->addSubview(banner);
    // Runs past the ten seconds: a timer that survived close would remove the banner again.
    runFor(11);
    EXPECT_EQ(banner->superview(), window());
}

} // namespace
