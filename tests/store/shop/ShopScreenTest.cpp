/*
 * Checks the store screen around the panel: its layout, balance counter, scrolling list and the
 * look of the single buttons, and the shorter path for a pack chosen beforehand. With a list, the
 * screen shows header, counter and scroll view, and purchases go through the panel. With a
 * prepared pack it builds neither counter nor list, buys at once and closes when the purchase ends
 * either way. Results are read from the views' frames and texts and from the shared status and
 * store.
 */
#include "ShopFixture.h"

#include "shell/widgets/QZLabel.h"
#include "shell/widgets/QZWardrobeCategoryBalance.h"
#include "store/rewards/QZAdRewardsController.h"

#include "platform/core/Error.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ScrollView.h"

namespace {

class ShopScreenTest : public ShopFixture {};

TEST_F(ShopScreenTest, LayoutBalanceAndHint) {
    loadGrid({{kSmall, 10}});
    panel = TestPanel::make({{kSmall, 100}});
    screen = QZTuftinPurchaseViewController::initWithPurchaseButtonsView(panel);
    // The mode is set before the screen goes on the window, as the hint strip is part of the
    // layout built there. This is why the test does not use open().
    screen->setRemoveAdsMode(true);
    window()->setRootViewController(screen);
    runFor(0.05);
    const auto bar = screen->header()->frame();
    EXPECT_EQ(bar.origin, (platform::Point{0, 0}));
    EXPECT_EQ(screen->closeBtn()->frame().origin.x + screen->closeBtn()->frame().size.width, 320);
    ASSERT_TRUE(screen->instructionsBg());
    // The strip reaches 8 points up under the header and the list 4 points under the strip, so the
    // parts overlap without a gap.
    EXPECT_EQ(screen->instructionsBg()->frame().origin.y, bar.size.height - 8);
    EXPECT_EQ(screen->instrLabel()->text(), "Buy any amount of toothpastes to remove ads");
    const auto strip = screen->instructionsBg()->frame();
    EXPECT_EQ(screen->scrollView()->frame().origin.y, strip.origin.y + strip.size.height - 4);
    EXPECT_EQ(screen->balanceCounter()->label()->text(), "3");
    status_->addToothpastes(39);
    // The counter follows the balanceChanged notification; with 39 added to the first 3 it shows
    // 42.
    platform::NotificationCenter::defaultCenter().post("balanceChanged");
    EXPECT_EQ(screen->balanceCounter()->label()->text(), "42");
    EXPECT_EQ(screen->isViewVisibleForRewards(), true);

    // The close button closes through the panel once.
    screen->setOnCloseBlock([this] { ++closes; });
    screen->closeBtn()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    // The second tap checks that a panel already closing does not run the close block again.
    screen->closeBtn()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    EXPECT_EQ(closes, 1);
}

TEST_F(ShopScreenTest, TheInfinitePackBoughtFromTheListShowsOnTheCounter) {
    const std::string infinite = *packs_->getPurchaseIdentifier(PurchaseTypeInfinitePack);
    loadGrid({{infinite, 999999}}, kItemAllItems);
    open({{infinite, PurchaseTypeInfinitePack}});
    ASSERT_EQ(screen->balanceCounter()->label()->text(), "3");
    ASSERT_EQ(panel->purchaseButtons()->size(), 1u);
    const auto entry = button(0);
    // A touch through the window at the middle of the entry, not an action sent to the button. It
    // also proves that the entry lies where it can be hit and that no other view covers it.
    platform::tapAt(window(), entry->convertPointToView(entry->bounds().center(), nullptr));
    EXPECT_EQ(store_->payments(), std::vector<std::string>{infinite});
    runFor(1.5);
    // The amount is exactly 999999, not 3 more: the infinite pack does not simply add to the
    // balance.
    EXPECT_EQ(status_->toothpasteCount(), 999999);
    EXPECT_EQ(screen->balanceCounter()->label()->text(), "999999");
}

TEST_F(ShopScreenTest, WithoutRemoveAdsModeNoHint) {
    loadGrid({{kSmall, 10}});
    open({{kSmall, 100}});
    EXPECT_FALSE(screen->instructionsBg());
    // Without the strip the list itself moves up to the header, with the same overlap of 8 points.
    EXPECT_EQ(screen->scrollView()->frame().origin.y, screen->header()->frame().size.height - 8);
    EXPECT_EQ(screen->scrollView()->flashScrollIndicatorsCount(), 1);
}

TEST_F(ShopScreenTest, AListThatShrinksWhileScrolledToItsEndShowsItsLastEntries) {
    loadGrid({{kSmall, 10}});
    open({{kSmall, 100}});
    const auto list = screen->scrollView();
    const double visible = list->bounds().size.height;
    // Content 400 points higher than the visible part allows a largest offset of 400, which the
    // next line uses.
    screen->updateScrollViewContentSize(static_cast<int>(visible + 400));
    list->setContentOffset({0, 400});
    // An offer taken: its entry leaves the list.
    screen->updateScrollViewContentSize(static_cast<int>(visible + 100));
    // The largest offset has shrunk to 100, so the list must move back there; staying at 400 would
    // show empty space below the last entry.
    EXPECT_EQ(list->contentOffset().y, 100);
    screen->updateScrollViewContentSize(static_cast<int>(visible / 2));
    // Content shorter than the visible part cannot scroll, and the offset must stop at 0 and not
    // turn negative.
    EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(ShopScreenTest, PreparedPackBuysWithoutTheList) {
    loadGrid({{kSmall, 10}});
    open({}, pack(kSmall));
    EXPECT_FALSE(screen->balanceCounter());
    EXPECT_FALSE(screen->scrollView());
    // The payment is already made when open() returns, without a tap.
    EXPECT_EQ(store_->payments(), std::vector<std::string>{kSmall});
    runFor(1);
    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_EQ(closes, 1);
}

TEST_F(ShopScreenTest, PreparedPackThatFailsCloses) {
    loadGrid({{kSmall, 10}});
    store_->queueOutcome(platform::PaymentOutcome::failed(2));
    open({}, pack(kSmall));
    runFor(2);
    // There is no list to return to, so a failed purchase closes the screen here, while the panel
    // with a list stays open.
    EXPECT_EQ(closes, 1);
}

TEST_F(ShopScreenTest, UnavailablePreparedPackShowsTheAlertAndClosesOnOK) {
    loadGrid({{kSmall, 10}, {kMedium, 20}});
    store_->removeProduct(kMedium);
    // The product is missing, so no purchase can start. The alert must come first and the closing
    // wait for its button.
    open({}, pack(kMedium));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"Sorry, you cannot complete this in-app purchase at the moment."});
    EXPECT_EQ(closes, 0);
    pressAlerts();
    EXPECT_EQ(closes, 1);
}

TEST_F(ShopScreenTest, ButtonsByPurchaseType) {
    loadGrid({{kSmall, 10}, {"newsletter", 5}});
    // The prices come from the store's products, so they have to be there before the buttons are
    // made.
    requestProducts();
    // The video entry has no pack; its amount text comes from the controller.
    QZAdRewardsController::sharedController()->setAvailableAmountRewardedString("7");
    // A null pack stands for entries that are not packs, and a missing price for an empty price
    // label. The buttons with two lines of text are the ones without a pack icon.
    struct Case {
        int type;
        const char* pack;
        const char* text;
        std::optional<std::string> price;
        bool twoLines;
        bool noAds;
    };
    const Case cases[] = {
        {100, kSmall, "10", "$0.99", false, true},
        {201108021, "newsletter", "5", "FREE", false, false},
        {201208111, nullptr, "RESTORE PURCHASE", std::nullopt, true, false},
        {201307111, nullptr, "7", "FREE", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto button = QZTuftinPurchaseButton::initWithPack(c.pack ? pack(c.pack) : nullptr, c.type);
        EXPECT_EQ(button->tag(), c.type);
        EXPECT_EQ(button->packLabel()->text(), c.text);
        if (c.price)
            EXPECT_EQ(button->priceLabelView()->text(), *c.price);
        else
            EXPECT_EQ(button->priceLabelView()->text(), "");
        EXPECT_TRUE(button->packImageView()->image());
        EXPECT_EQ(button->packIconView() == nullptr, c.twoLines);
        EXPECT_EQ(button->packNoAdsLabel() != nullptr, c.noAds);
        EXPECT_GT(button->frame().size.width, 0);

        // The spinner takes the label's place and blocks taps, and switching it off must undo
        // both.
        button->showSpinner(true);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->packLabel()->isHidden());
        button->showSpinner(false);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->packLabel()->isHidden());
    }
    // A pack without items leaves the button empty.
    auto empty = QZTuftinPurchaseButton::initWithPack(nullptr, 100);
    // Without a pack or a type of its own there is nothing to lay out, and the width stays 0.
    EXPECT_EQ(empty->frame().size.width, 0);

    auto unknown = std::make_shared<QZTuftinPurchaseButton>();
    try {
        // A type without an image is a programming error and is reported by an exception naming
        // the number, not by an empty image.
        unknown->findPackImage(42);
        FAIL() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.reason(), "Unknown purchase button 42");
    }
}

} // namespace
