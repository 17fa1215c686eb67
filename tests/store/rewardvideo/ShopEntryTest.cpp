// The shop's video entry as the waterfall moves: a spinner while a video is loaded, the amount
// when one is ready, a spinner again after the video until the next state, and gone when no
// network has a video.

#include "RewardVideoFixture.h"

#include "shell/widgets/QZLabel.h"
#include "store/purchase/PurchaseWithOffers.h"
#include "store/purchase/QZAbstractPurchaseButton.h"
#include "store/purchase/QZTuftinPurchaseButton.h"

#include "platform/ads/VungleLibrary.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Label.h"

namespace rewardvideo_test {
namespace {

class VideoEntryPanel : public PurchaseWithOffers {
public:
    void setEnabledProviders() override { inAppPurchaseEnabled_ = true; }
    void addPurchaseButtons() override {}
    std::string findNoPurchaseOptionsText() override { return "none"; }
};

class ShopEntryTest : public RewardVideoFixture {
protected:
    void SetUp() override {
        RewardVideoFixture::SetUp();
        // Label sizes from a fixed measurer: the entry's text fitting needs no fonts.
        useFixedTextMeasurer();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        panel = std::make_shared<VideoEntryPanel>();
        panel->initializeWithType(0);
    }
    // The entry as the shop builds it, with the controller's amount text (a provider is current).
    void makeEntry() {
        video = QZTuftinPurchaseButton::initWithPack(nullptr, QZAbstractPurchaseButton::kTypeVideo);
        panel->setBtnAdRewards(video);
    }
    void TearDown() override {
        panel.reset();
        video.reset();
        platform::Bundle::resetMain();
        RewardVideoFixture::TearDown();
    }
    bool spinning() const { return video->packSpinner() && video->packSpinner()->isAnimating(); }

    std::shared_ptr<VideoEntryPanel> panel;
    std::shared_ptr<QZTuftinPurchaseButton> video;
};

TEST_F(ShopEntryTest, TheShopsVideoEntrySpinsWhileLoadingAndShowsTheAmountWhenReady) {
    ads->setDefaultOutcome("vungle", AdOutcome::fill(0.5));
    start({"SponsorPay", "VungleClips"});
    makeEntry();
    EXPECT_EQ(video->packLabel()->text(), "1+");
    runFor(0.1);
    EXPECT_TRUE(spinning()) << "Vungle is asked";
    EXPECT_FALSE(video->isEnabled());
    runFor(0.5);
    EXPECT_FALSE(spinning());
    EXPECT_EQ(video->packLabel()->text(), "3");

    ASSERT_TRUE(watch());
    close("vungle");
    runUntilIdle();
    EXPECT_TRUE(spinning()) << "a new load follows the dismissal";
    runFor(0.1);
    EXPECT_TRUE(spinning());

    runFor(1);
    EXPECT_FALSE(spinning()) << "the library's next ad";
    EXPECT_TRUE(rewards->isAdReady());
}

TEST_F(ShopEntryTest, TheShopsVideoEntryGoesWhenNoNetworkHasAVideo) {
    start({"SponsorPay", "VungleClips"});
    makeEntry();
    runFor(0.01);
    EXPECT_TRUE(spinning()) << "Vungle is asked";
    runFor(1);
    EXPECT_EQ(panel->btnAdRewards(), nullptr);
}

} // namespace
} // namespace rewardvideo_test
