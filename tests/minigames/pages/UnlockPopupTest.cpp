// The unlock popup as its screen sees it: the question, the answers, paying, the purchase screen
// and the order close-then-result.

#include "PagesFixture.h"

#include "minigames/puzzles/QZTuftinPuzzleUnlockPopup.h"
#include "shell/widgets/QZLabel.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/TextInk.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ImageView.h"

#include <cmath>

namespace pages_test {
namespace {

// Most checks read three records: the close and result entries in host_->events, whose order
// matters, the balance posts counted here, and the logged unlock events.
class UnlockPopupTest : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        // Registered after the base setup, so posts made during that setup are not counted.
        platform::NotificationCenter::defaultCenter().addObserver("balanceChanged", nullptr,
                                                                   [this](const platform::Notification&) { ++balancePosts_; });
    }
    // Gives each logged unlock as its price and the place it was made from, in logging order. Both
    // arguments are read without a check, so an event must carry the two of them.
    std::vector<std::pair<std::string, std::string>> unlockEvents() const {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& e : events(QZTuftinPuzzleUnlockPopup::kAnalyticsEvent))
            found.emplace_back(e.args.find("toothpastes")->asString(), e.args.find("where")->asString());
        return found;
    }
    int balancePosts_ = 0;
};

TEST_F(UnlockPopupTest, TheLayoutSitsOnThePictureWithTheQuestionAndTheAnswerButtons) {
    setProgress(4, 0);
    auto popup = openPopup();
    EXPECT_EQ(popup->frame(), host_->view()->bounds());
    EXPECT_EQ(popup->backgroundColor(), QZPuzzleUnlockHelper::popupBackgroundColor());
    EXPECT_EQ(popup->questionLabel()->text(), "Unlock this puzzle for 18 toothpastes?");
    const auto picture = popup->pictureView()->bounds().size;
    // The button frames below are in the picture's own coordinates, so only its size enters them.
    EXPECT_EQ(popup->pictureView()->center(), host_->view()->bounds().center());
    // YES right of the centre line, NO left, both 69 points above the picture's bottom.
    EXPECT_EQ(popup->yesButton()->frame(), platform::Rect::make(std::trunc(picture.width / 2 + 10), picture.height - 69, 83, 35));
    // The 93 is the button's width of 83 plus a gap of 10, which mirrors the gap of YES. The left
    // edges are cut to whole points: a picture 301 wide would put YES at 160 and NO at 57.
    EXPECT_EQ(popup->noButton()->frame(), platform::Rect::make(std::trunc(picture.width / 2 - 93), picture.height - 69, 83, 35));
    EXPECT_EQ(popup->yesButton()->currentTitle(), "YES");
    EXPECT_EQ(popup->noButton()->currentTitle(), "NO");
    EXPECT_EQ(popup->yesButton()->backgroundColor(), platform::Color::rgba(0, 0.375, 0.51953125));

    // With unlimited toothpaste the question names no price. The first popup is removed and
    // another opened, so the text is checked on a popup made under the new count.
    setToothpaste(TuftinCharacterStatus::kUnlimitedAbove + 1);
    popup->removeFromSuperview();
    EXPECT_EQ(openPopup()->questionLabel()->text(), "Unlock this puzzle?");
}

// On the phone and the tablets (whose picture is their own, also without a retina screen), in
// English and German, the question lies inside the popup's picture (none on its border or past it)
// and is whole, at the longest price.
TEST_F(UnlockPopupTest, TheQuestionStaysInsideThePictureInEachLanguage) {
    // No part is revealed, so the price is 18, the highest there is and two digits long.
    setProgress(4, 0);
    using Kind = platform::DeviceProfile::Kind;
    platform::testing::forEachDeviceAndLanguage({Kind::RetinaPhone, Kind::RetinaPad, Kind::Pad}, [&] {
        // The popup is built inside the callback so that it takes up the device and language of
        // that round, and it is removed before the next round opens its own.
        auto popup = openPopup();
        platform::testing::expectTextInside(*popup->pictureView(), *popup->questionLabel());
        popup->removeFromSuperview();
    });
}

TEST_F(UnlockPopupTest, DecliningClosesThenReportsZeroAndSpendsNothing) {
    setProgress(4, 0);
    // 30 would cover the price of 18, so an unchanged count shows that declining does not pay, not
    // that paying was impossible.
    setToothpaste(30);
    for (bool beside : {true, false}) {
        SCOPED_TRACE(beside ? "a tap beside the picture" : "NO");
        host_->events.clear();
        auto popup = openPopup();
        if (beside)
            platform::tapAt(window(), {5, 5});
        else
            press(popup->noButton());
        runFor(0.5);
        EXPECT_EQ(host_->events, (std::vector<std::string>{"close", "result 0"}));
        EXPECT_EQ(popup->superview(), nullptr);
        EXPECT_EQ(status_->toothpasteCount(), 30);
        // A second answer of the same popup is dropped.
        popup->onYesPress();
        EXPECT_EQ(host_->events.size(), 2u);
    }
    // This covers the late onYesPress calls as well. With 30 toothpastes an accepted one would
    // have paid 18 and logged an unlock.
    EXPECT_TRUE(unlockEvents().empty());
}

TEST_F(UnlockPopupTest, YesWithEnoughToothpastePaysLogsAndReportsOne) {
    setProgress(4, 0);
    setToothpaste(20);
    // Reset after the toothpaste is set, so that only the payment's own post is counted.
    balancePosts_ = 0;
    auto popup = openPopup();
    press(popup->yesButton());
    EXPECT_EQ(host_->events, (std::vector<std::string>{"close", "result 1"}));
    // 20 - 18 leaves 2, and the balance change is posted once for the whole price, not once per
    // part.
    EXPECT_EQ(status_->toothpasteCount(), 2);
    EXPECT_EQ(balancePosts_, 1);
    // A popup opened without a place logs "gallery".
    EXPECT_EQ(unlockEvents(), (std::vector<std::pair<std::string, std::string>>{{"18", "gallery"}}));
    // The popup leaves the progress to its screen.
    EXPECT_EQ(status_->unlockedPuzzles(), 4u);
}

TEST_F(UnlockPopupTest, UnlimitedToothpasteUnlocksForFreeAndLogsTheFullPrice) {
    setProgress(4, 0);
    setToothpaste(TuftinCharacterStatus::kUnlimitedAbove + 1);
    const int before = status_->toothpasteCount();
    auto popup = openPopup("game");
    popup->onYesPress();
    // The result is the same 1 as for a paid unlock, so the screen cannot tell the two apart. Only
    // the unchanged count shows that nothing was spent.
    EXPECT_EQ(host_->events, (std::vector<std::string>{"close", "result 1"}));
    EXPECT_EQ(status_->toothpasteCount(), before);
    EXPECT_EQ(unlockEvents(), (std::vector<std::pair<std::string, std::string>>{{"18", "game"}}));
}

TEST_F(UnlockPopupTest, TooLittleToothpasteOpensThePurchaseScreenWhoseCloseDecides) {
    enum class Step { buyToothpaste, nothing, buyUnlockAll };
    struct Case {
        const char* name;
        Step step;
        std::string result;
        int toothpasteAfter;
    };
    // The price is 6 and the count 5, so YES cannot pay at once. Buying 10 gives 15, and paying 6
    // leaves 9. Without a purchase the 5 stay. The unlock-all pack answers with its own result 2
    // and also leaves the 5, since the single picture is no longer paid for.
    const Case cases[] = {
        {"buying 10 pays the 6", Step::buyToothpaste, "result 1", 9},
        {"closing without buying", Step::nothing, "result 0", 5},
        {"buying the unlock-all pack", Step::buyUnlockAll, "result 2", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a relaunch, and the helper is made again from status_ so that both
        // work on the same state.
        relaunch();
        helper_ = QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status_);
        setProgress(4, 0x3F); // three hidden parts: 6 toothpastes
        setToothpaste(5);
        host_->events.clear();
        // The number of events logged so far is the baseline, so an unlock logged by an earlier
        // case is not counted in this one.
        const std::size_t logged = unlockEvents().size();
        auto popup = openPopup();
        press(popup->yesButton());
        auto screen = purchaseScreen();
        ASSERT_NE(screen, nullptr);
        auto panel = std::dynamic_pointer_cast<TuftinPurchaseWithOffers>(screen->purchaseButtonsView());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->type(), 0);
        EXPECT_TRUE(panel->userHasEnoughCoins());
        EXPECT_TRUE(panel->unlockAllPuzzlesPackFirst());
        EXPECT_FALSE(screen->removeAdsMode());
        // The popup waits under the screen.
        EXPECT_TRUE(host_->events.empty());
        EXPECT_EQ(popup->superview(), host_->view());

        if (c.step == Step::buyToothpaste)
            buy(kSmall);
        if (c.step == Step::buyUnlockAll)
            buy(kUnlock);
        // Closing the screen closes the popup at once, while the result follows only after the
        // loop has run. Whatever was bought before this point decides which result it is.
        screen->closeBtn()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
        EXPECT_EQ(host_->events, std::vector<std::string>{"close"});
        runFor(2);
        EXPECT_EQ(host_->events, (std::vector<std::string>{"close", c.result}));
        EXPECT_FALSE(host_->presentedOnResult);
        EXPECT_EQ(status_->toothpasteCount(), c.toothpasteAfter);
        // Only a toothpaste payment logs an unlock. Leaving without buying and buying the pack log
        // nothing here.
        EXPECT_EQ(unlockEvents().size() - logged, c.step == Step::buyToothpaste ? 1u : 0u);
    }
}

TEST_F(UnlockPopupTest, OfflineTheAlertShowsAndThePopupStaysWithoutAResult) {
    setProgress(4, 0);
    // 1 is below the price of 18, so YES would lead to the purchase screen, which offline is
    // replaced by the alert.
    setToothpaste(1);
    setInternet(false);
    runFor(0.1);
    auto popup = openPopup();
    press(popup->yesButton());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "No internet connection");
    EXPECT_EQ(alerts()[0]->message(), QZTuftinPuzzleUnlockPopup::kNoInternetMessage);
    EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(purchaseScreen(), nullptr);
    dismissAlerts();
    // The failed attempt does not use up the popup's one answer: nothing is reported, and the NO
    // below still closes it and gives its result.
    EXPECT_TRUE(host_->events.empty());
    EXPECT_EQ(popup->superview(), host_->view());
    // NO still answers.
    press(popup->noButton());
    EXPECT_EQ(host_->events, (std::vector<std::string>{"close", "result 0"}));
}

} // namespace
} // namespace pages_test
