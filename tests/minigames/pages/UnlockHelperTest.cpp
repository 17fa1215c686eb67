// The unlock helper's answers: the price, UNLOCK on the picture in progress, UNLOCK ALL after it
// only when every condition holds, and the unlock-all purchase through the purchase screen.

#include "PagesFixture.h"

#include "../CountingPuzzleData.h"

namespace pages_test {
namespace {

// The tests set progress as a count of completed pictures plus a mask of revealed parts. The count
// is also the index of the picture in progress, so setProgress(4, mask) means pictures 0 to 3 are
// done and picture 4 has the parts in mask.
class UnlockHelperTest : public PagesFixture {};

TEST_F(UnlockHelperTest, PriceAndUnlockButtonFollowTheProgressChildModeAndToothpaste) {
    struct Case {
        const char* name;
        unsigned mask;
        int toothpaste;
        bool childMode;
        unsigned price;
        bool enough;
        bool unlockShown; // on the picture in progress
    };
    // The price is two toothpastes for each hidden part of nine. 495 is 0b111101111, which leaves
    // only part 4 hidden and costs 2, while mask 0 hides all nine and costs 18. Outside child mode
    // the button shows even when the toothpaste falls short; in child mode it needs the full
    // price, so 17 hides it and 18 shows it.
    const Case cases[] = {
        {"fresh progress: one hidden part", 495, 3, false, 2, true, true},
        {"no part revealed", 0, 3, false, 18, false, true},
        {"child mode, too little", 0, 17, true, 18, false, false},
        {"child mode, enough", 0, 18, true, 18, true, true},
        {"a count made negative never pays", 495, -4, false, 2, false, true},
        {"negative in child mode", 495, -4, true, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setProgress(4, c.mask);
        setToothpaste(c.toothpaste);
        setChildMode(c.childMode);
        EXPECT_EQ(helper_->calculateToothpastesForPuzzleUnlock(), c.price);
        EXPECT_EQ(helper_->hasEnoughToothpastesForPuzzleUnlock(), c.enough);
        EXPECT_EQ(helper_->canShowUnlockButtonOnPuzzle(4), c.unlockShown);
        // With four pictures completed, 3 is already done and 5 has not been reached, so neither
        // gets the button whatever the toothpaste or the mode.
        EXPECT_FALSE(helper_->canShowUnlockButtonOnPuzzle(3));
        EXPECT_FALSE(helper_->canShowUnlockButtonOnPuzzle(5));
    }
    // Unlimited toothpaste unlocks for free whatever the price.
    setChildMode(true);
    // Child mode is on here because that is where the button depends on having enough. One above
    // the limit is the smallest count that is treated as unlimited.
    setToothpaste(TuftinCharacterStatus::kUnlimitedAbove + 1);
    setProgress(4, 0);
    EXPECT_TRUE(helper_->hasEnoughToothpastesForPuzzleUnlock());
    EXPECT_TRUE(helper_->canShowUnlockButtonOnPuzzle(4));
}

TEST_F(UnlockHelperTest, UnlockAllNeedsEveryConditionAndStopsAskingAtTheFirstNo) {
    struct Case {
        const char* name;
        unsigned index;
        bool childMode, online, canPay, packInTable;
        bool shown;
        int paymentQuestions; // the last condition is asked only when all before it held
    };
    // Each row after the first breaks one condition. The question count shows the order: a missing
    // pack gives 0 questions, so the pack is looked up before payments are asked about, and only
    // forbidden payments give a No after 1 question.
    const Case cases[] = {
        {"every condition", 5, false, true, true, true, true, 1},
        {"the picture in progress", 4, false, true, true, true, false, 0},
        {"a completed picture", 2, false, true, true, true, false, 0},
        {"child mode", 5, true, true, true, true, false, 0},
        {"offline", 5, false, false, true, true, false, 0},
        {"payments forbidden", 5, false, true, false, true, false, 1},
        {"no unlock-all pack", 5, false, true, true, false, false, 0},
    };
    setProgress(4, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setChildMode(c.childMode);
        setInternet(c.online);
        runFor(0.1);
        store_->setCanMakePayments(c.canPay);
        // The pack table is replaced on disk and the app relaunched to read it, after which the
        // helper, the progress and the payment setting are set up again. Nothing in the loop puts
        // the packs back, so this row has to stay last.
        if (!c.packInTable) {
            ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), R"({"iapuPacks": []})"));
            relaunch();
            helper_ = QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status_);
            setProgress(4, 0);
            store_->setCanMakePayments(c.canPay);
        }
        // The store's counter keeps growing over the rows, so each row compares the difference.
        const int asked = store_->canMakePaymentsQuestions();
        EXPECT_EQ(helper_->canShowUnlockAllButtonOnPuzzle(c.index), c.shown);
        EXPECT_EQ(store_->canMakePaymentsQuestions() - asked, c.paymentQuestions);
    }
}

TEST_F(UnlockHelperTest, TheBaseHelperPricesNothingAndItsUnlockAllNeverCompletes) {
    // Three low bits are set in 0x7, which leaves 9 - 3 = 6 hidden parts. The base helper shows
    // UNLOCK for index 2 because two pictures are completed.
    auto data = std::make_shared<CountingPuzzleData>(13, 5);
    data->unlocked = 2;
    data->revealed = 0x7;
    auto base = QZPuzzleUnlockHelper::initWithPuzzleData(data);
    EXPECT_EQ(base->countHiddenParts(), 6u);
    EXPECT_TRUE(base->canShowUnlockButtonOnPuzzle(2));
    EXPECT_FALSE(base->canShowUnlockButtonOnPuzzle(3));
    int completions = 0;
    base->buyUnlockAllPuzzlesPurchasePack([&](bool) { ++completions; }, host_);
    // The wait gives a late completion or a late screen time to appear before both are ruled out.
    runFor(2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

TEST_F(UnlockHelperTest, UnlockAllPurchaseBuysThePackOnceShownAndAnswersAfterTheDismissal) {
    requestProducts();
    setProgress(4, 0);
    // The store answers a second after the payment, so the screen is seen buying.
    store_->queueOutcome(platform::PaymentOutcome::purchased(1));
    std::vector<std::string> events;
    helper_->buyUnlockAllPuzzlesPurchasePack(
        [&](bool unlocked) {
            // The presented controller is checked inside the completion, because a check after the
            // run could not tell whether the answer came before or after the dismissal.
            events.push_back(unlocked ? "YES" : "NO");
            EXPECT_EQ(host_->presentedViewController(), nullptr);
        },
        host_);
    runFor(0.1);
    auto screen = purchaseScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->purchasePack(), pack(kUnlock));
    EXPECT_FALSE(screen->removeAdsMode());
    auto panel = std::dynamic_pointer_cast<TuftinPurchaseWithOffers>(screen->purchaseButtonsView());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->unlockAllPuzzlesPackFirst());
    // By now 0.4 seconds have passed: the payment has been made, but its answer is still due, so
    // no event may exist. The 3 seconds that follow cover the answer and the dismissal.
    runFor(0.3);
    EXPECT_EQ(store_->payments(), std::vector<std::string>{kUnlock});
    EXPECT_TRUE(events.empty());
    runFor(3);
    EXPECT_EQ(events, std::vector<std::string>{"YES"});
    EXPECT_TRUE(status_->hasUnlockAllPuzzles());
    // All 13 packs of 5 pictures count as unlocked.
    EXPECT_EQ(status_->unlockedPuzzles(), 65u);
}

TEST_F(UnlockHelperTest, AFailedOrCancelledUnlockAllPurchaseAnswersNoAndChangesNothing) {
    for (auto outcome : {platform::PaymentOutcome::failed(0), platform::PaymentOutcome::failed(2)}) {
        requestProducts();
        // A mask with parts 0 and 4 revealed makes a lost or reset picture visible, which an empty
        // mask would not.
        setProgress(4, 0x11);
        store_->queueOutcome(outcome);
        std::vector<std::string> events;
        helper_->buyUnlockAllPuzzlesPurchasePack([&](bool unlocked) { events.push_back(unlocked ? "YES" : "NO"); },
                                                 host_);
        runFor(3);
        // A failure may leave an alert up, so it is dismissed and the loop runs once more before
        // the single NO is expected.
        dismissAlerts();
        runFor(1);
        EXPECT_EQ(events, std::vector<std::string>{"NO"});
        EXPECT_EQ(host_->presentedViewController(), nullptr);
        EXPECT_FALSE(status_->hasUnlockAllPuzzles());
        EXPECT_EQ(status_->unlockedPuzzles(), 4u);
        EXPECT_EQ(status_->revealedPuzzleParts(), 0x11u);
    }
}

} // namespace
} // namespace pages_test
