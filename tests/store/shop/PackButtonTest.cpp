/*
 * Checks how pack buttons draw their contents and how the reward bubble registry treats its
 * entries. The button test presents items straight on a fixed frame and reads back the subviews,
 * so no store screen is opened. The registry test works on a shared manager, registering one
 * counting bubble and one plain object.
 */
#include "ShopFixture.h"

#include "scene/RewardsBubbleHost.h"
#include "store/purchase/PurchaseButtonItem.h"
#include "scene/RewardsBubbleManager.h"

#include "shell/widgets/BubblePickerNumbers.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

class PackButtonTest : public ShopFixture {};

TEST_F(PackButtonTest, UnlimitedAmountGetsDotsAndOfferIconsAreCentred) {
    auto numbers = BubblePickerNumbers::create();
    auto button = std::make_shared<PurchaseButtonWithOffers>();
    button->setFrame({0, 0, 278, 129});
    const auto before = button->subviews().size();
    button->presentItem(PurchaseButtonItem(999999, std::nullopt, std::string("purchase_pack_unit.png"), 1), {10, 10},
                        *numbers, 0, 0, 0);
    // The item adds two subviews and the amount image is the last, which is why the next line
    // casts back() to an image view.
    ASSERT_EQ(button->subviews().size(), before + 2);
    auto number = std::dynamic_pointer_cast<platform::ImageView>(button->subviews().back());
    EXPECT_EQ(number->image()->size().width,
              numbers->getImageForNumberWithPlusPrefixAndDotDotDot(999999)->size().width);

    for (int height : {40, 57, 100}) {
        SCOPED_TRACE(height);
        auto icon = platform::Image::filled(60, height, platform::Color::white());
        auto view = button->presentItem(PurchaseButtonItem(icon, 1, PurchaseButtonItem::kAppOfferItemType), {150, 0},
                                        *numbers, 0, 0, 100);
        // The icon is centred vertically in the 129 point button and may land on a half point:
        // height 40 gives 89 / 2 = 44.5, 57 gives 36 and 100 gives 14.5.
        EXPECT_EQ(view->frame().origin.y, std::trunc(129.0 - height) / 2);
        EXPECT_EQ(view->cornerRadius(), 10);
        EXPECT_EQ(view->borderWidth(), 2);
    }
}

class Bubble : public platform::Object, public RewardsBubble {
public:
    void cancelAutoHide() override { ++cancels; }
    void resumeAutoHide() override { ++resumes; }
    int cancels = 0;
    int resumes = 0;
};

TEST_F(PackButtonTest, RegistryCases) {
    auto manager = RewardsBubbleManager::sharedManager();
    manager->cancelRewardsBubblesAutoHide(); // nothing registered: nothing happens
    auto bubble = std::make_shared<Bubble>();
    auto plain = std::make_shared<platform::Object>();
    manager->addRewardsBubble(bubble);
    manager->addRewardsBubble(bubble);
    // The plain object is not a RewardsBubble, so the calls below must pass over it while it still
    // counts as an entry.
    manager->addRewardsBubble(plain);
    manager->cancelRewardsBubblesAutoHide();
    EXPECT_EQ(bubble->cancels, 1);
    manager->removeRewardsBubble(bubble);
    EXPECT_EQ(manager->bubbles().size(), 1u) << "one removal clears a bubble added twice";
    manager->resumeRewardsBubblesAutoHide();
    EXPECT_EQ(bubble->resumes, 0);
}

} // namespace
