/*
 * Checks what the store button leads to and how child mode is switched on. A tap on the button
 * ends in an alert, the child-mode overlay or the store, depending on payments, child mode,
 * toothpaste and internet; the first-start question can lead on to a remove-ads question and from
 * there to the store. The tests follow one pattern: set the conditions, tap, let time run so that
 * the screens can settle, then check what is presented, whether the scene is paused and whether
 * child mode is on. Screens are closed again before the scene is expected to run.
 */
#include "KittenControlsFixture.h"

#include "shell/widgets/QZWardrobeCategoryBalance.h"

#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Switch.h"

namespace kitten_test {
namespace {

enum class Outcome { purchasesDisabled, childModeRefusal, noInternet, tutorial, store };

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::purchasesDisabled:
        return "purchases disabled";
    case Outcome::childModeRefusal:
        return "child-mode refusal";
    case Outcome::noInternet:
        return "no internet";
    case Outcome::tutorial:
        return "tutorial";
    case Outcome::store:
        return "store";
    }
    // The switch handles the five enumerators; this return serves a value outside them, so that no
    // path ends without a result.
    return "";
}

// The rows fix the order of the checks: payments first, then child mode with toothpaste left, then
// internet, then child mode with none left, which brings the overlay; otherwise the store opens.
// For example, child mode without internet is a child-mode refusal at 3 toothpastes but a missing
// connection at 0.
TEST_F(KittenControlsTest, TheStoreButtonAnswersWithTheRightAlertTheOverlayOrTheStore) {
    struct Case {
        bool canPay, childMode;
        int toothpaste;
        bool internet;
        Outcome outcome;
    } const cases[] = {
        {false, false, 0, true, Outcome::purchasesDisabled},
        {false, true, 3, false, Outcome::purchasesDisabled},
        {true, true, 3, false, Outcome::childModeRefusal},
        {true, true, 3, true, Outcome::childModeRefusal},
        {true, true, 0, false, Outcome::noInternet},
        {true, false, 3, false, Outcome::noInternet},
        {true, true, 0, true, Outcome::tutorial},
        {true, false, 0, true, Outcome::store},
        {true, false, 3, true, Outcome::store},
    };
    showKitten();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "pay " << c.canPay << ", child " << c.childMode << ", toothpaste " << c.toothpaste
                     << ", internet " << c.internet << ": " << outcomeName(c.outcome));
        // Each row sets the four inputs anew, so nothing carries over from the row before.
        store->setCanMakePayments(c.canPay);
        setChildMode(c.childMode);
        setToothpaste(c.toothpaste);
        setInternet(c.internet);
        runFor(0.1);

        scene->touchPurchase();
        runFor(0.5);
        const auto shown = alerts();
        std::string message;
        // With no alert or several, the message stays empty and the text comparisons below fail
        // instead of reading a missing element.
        if (shown.size() == 1)
            message = shown[0]->message();
        switch (c.outcome) {
        case Outcome::purchasesDisabled:
            EXPECT_EQ(message, "You do not have in app purchases enabled.");
            break;
        case Outcome::childModeRefusal:
            EXPECT_EQ(
                message,
                "You cannot purchase toothpastes! Press 'i' on the main screen and disable Child Mode.");
            break;
        case Outcome::noInternet:
            // An assert, because the lines after it index the first alert.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->tag(), MirrowViewController::kNoInternetAlertTag);
            EXPECT_EQ(shown[0]->title(), "No internet connection");
            EXPECT_EQ(shown[0]->buttonTitleAtIndex(0), "OK");
            break;
        case Outcome::tutorial:
        case Outcome::store:
            EXPECT_TRUE(shown.empty());
            break;
        }
        const bool refused = c.outcome != Outcome::tutorial && c.outcome != Outcome::store;
        EXPECT_EQ(scene->childModeTutorial() != nullptr, c.outcome == Outcome::tutorial);
        EXPECT_EQ(presentedStore() != nullptr, c.outcome == Outcome::store);
        // A refusal leaves the scene running and child mode as it was.
        EXPECT_EQ(scene->animationsPaused(), !refused);
        // Read before the overlay is cancelled: showing it must not switch child mode by itself.
        EXPECT_EQ(childMode(), c.childMode);

        // From here on the row clears up whatever it opened. An alert or screen left behind would
        // be counted in the next row.
        for (const auto& alert : shown)
            alert->dismissWithClickedButtonIndex(0, false);
        if (auto screen = presentedStore()) {
            EXPECT_FALSE(screen->removeAdsMode());
            closeStore();
        }
        if (auto tutorial = scene->childModeTutorial())
            tutorial->onCancel();
        runFor(0.5);
        // Going on with a screen still presented would make the following rows meaningless, so
        // this ends the test.
        ASSERT_EQ(scene->presentedViewController(), nullptr);
    }
}

TEST_F(KittenControlsTest, TheStoreShowsTheBalanceAndClosingItResumesTheScene) {
    showKitten();
    setToothpaste(7);
    scene->touchPurchase();
    runFor(0.5);
    // Kept beyond the close, because the same screen's button is pressed once more at the end.
    auto screen = presentedStore();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->balanceCounter()->label()->text(), "7");
    // The cast gives null if the view is of another type, which the next line turns into a clear
    // failure.
    auto panel = std::dynamic_pointer_cast<TuftinPurchaseWithOffers>(screen->purchaseButtonsView());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->type(), 0);
    EXPECT_TRUE(panel->userHasEnoughCoins());
    EXPECT_FALSE(panel->unlockAllPuzzlesPackFirst());
    EXPECT_EQ(scene->purchaseViewController(), screen);
    EXPECT_TRUE(scene->animationsPaused());

    closeStore();
    EXPECT_EQ(scene->presentedViewController(), nullptr);
    EXPECT_EQ(scene->purchaseViewController(), nullptr);
    EXPECT_FALSE(scene->animationsPaused());
    EXPECT_FALSE(childMode());
    EXPECT_FALSE(instructionShown());
    // A second close of the same screen does nothing more.
    screen->closeBtn()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    EXPECT_FALSE(childMode());
}

TEST_F(KittenControlsTest, TheChildModeOverlayOpensTheStoreWhenSwitchedOrResumesWhenCancelled) {
    showKitten();
    setChildMode(true);
    setToothpaste(0);
    scene->touchPurchase();
    // Long enough for the overlay to be fully opaque, as the alpha check below expects.
    runFor(1.0);
    auto tutorial = scene->childModeTutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->superview(), scene->view());
    EXPECT_EQ(tutorial->alpha(), 1);
    EXPECT_EQ(tutorial->switchText(), "Want more toothpaste?\nSwitch this to ON:");
    EXPECT_TRUE(scene->animationsPaused());

    // Cancelled: the overlay goes and the scene runs again.
    tutorial->onCancel();
    EXPECT_EQ(scene->childModeTutorial(), nullptr);
    EXPECT_EQ(tutorial->superview(), nullptr);
    EXPECT_FALSE(scene->animationsPaused());

    // Switched on: the store opens in plain mode, then the overlay goes.
    scene->touchPurchase();
    runFor(1.0);
    tutorial = scene->childModeTutorial();
    ASSERT_NE(tutorial, nullptr);
    // Confirming leads to the store while child mode still ends up on: it is read as on after the
    // store has closed, and no instruction appears.
    tutorial->onConfirm();
    runFor(1.0);
    auto screen = presentedStore();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->removeAdsMode());
    EXPECT_EQ(tutorial->superview(), nullptr);
    closeStore();
    EXPECT_TRUE(childMode());
    EXPECT_FALSE(instructionShown());
    EXPECT_FALSE(scene->animationsPaused());
}

// The first-start question, answered as the test says; then the remove-ads question if it came.
struct ChildModeAnswers {
    const char* name;
    int childModeAnswer;               // 0 YES, 1 NO
    std::optional<int> buyNoAdsAnswer; // 0 NO, 1 YES; nothing: the question must not come
    bool upgraded = false;
    bool internetAtStore = true;
    bool storeOpens = false;
    bool childModeOn = false;
    bool instruction = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const ChildModeAnswers& c, std::ostream* out) {
    *out << c.name;
}

class KittenChildModeAnswersTest : public KittenControlsTest,
                                   public ::testing::WithParamInterface<ChildModeAnswers> {};

TEST_P(KittenChildModeAnswersTest, TheAnswersSwitchChildModeOnAsAsked) {
    const ChildModeAnswers& c = GetParam();
    showKitten();
    // Must precede the question, since an upgraded user is not asked about removing ads.
    if (c.upgraded)
        setUpgraded();
    // The first-start question, as a new installation asks it.
    platform::UserDefaults::standard().setBool(VessioViewController::kDidAskForChildModeKey, false);
    scene->showInitialChildModeAlert();
    ASSERT_NE(scene->childModeAlert(), nullptr);
    EXPECT_TRUE(scene->animationsPaused());
    // The two answers count in opposite directions: 0 is YES here, while 1 is YES for the
    // remove-ads question.
    ASSERT_TRUE(platform::tapButtonTitled(window(), c.childModeAnswer == 0 ? "YES" : "NO"));
    runFor(0.5);
    // Compares both ways, so an unexpected second question fails just like a missing one.
    ASSERT_EQ(scene->childModeBuyNoAdsAlert() != nullptr, c.buyNoAdsAnswer.has_value());
    if (c.buyNoAdsAnswer) {
        EXPECT_EQ(scene->childModeBuyNoAdsAlert()->message(), "Want to remove ads too?");
        // Switched after the question has appeared, because without internet it would not be
        // asked. This lets a row lose the connection between the question and the store.
        setInternet(c.internetAtStore);
        ASSERT_TRUE(platform::tapButtonTitled(window(), *c.buyNoAdsAnswer == 1 ? "YES" : "NO"));
        runFor(0.5);
    }
    EXPECT_EQ(presentedStore() != nullptr, c.storeOpens);
    if (auto screen = presentedStore()) {
        EXPECT_TRUE(screen->removeAdsMode());
        // Child mode waits for the store to close.
        EXPECT_FALSE(childMode());
        closeStore();
    }
    EXPECT_EQ(childMode(), c.childModeOn);
    EXPECT_EQ(instructionShown(), c.instruction);
    EXPECT_FALSE(scene->animationsPaused());
    // With child mode on, the toothbrush status view is visible and the store button is hidden.
    if (c.childModeOn) {
        EXPECT_TRUE(scene->btnPurchase()->isHidden());
        EXPECT_FALSE(scene->btnToothBrushStatusView()->isHidden());
    }
}

// The values after the name follow the struct's field order. "YesThenYesButNoInternet" answers 0
// and 1, is not upgraded and has no internet, so no store opens, yet child mode and the
// instruction still come. The names become part of the test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, KittenChildModeAnswersTest,
    ::testing::Values(ChildModeAnswers{"No", 1, std::nullopt},
                      ChildModeAnswers{"YesThenNo", 0, 0, false, true, false, true, true},
                      ChildModeAnswers{"YesThenYesAndTheStoreCloses", 0, 1, false, true, true, true, true},
                      ChildModeAnswers{"YesThenYesButNoInternet", 0, 1, false, false, false, true, true},
                      ChildModeAnswers{"YesWhenUpgraded", 0, std::nullopt, true, true, false, true, false}),
    [](const ::testing::TestParamInfo<ChildModeAnswers>& info) { return std::string(info.param.name); });

TEST_F(KittenControlsTest, TheRemoveAdsQuestionNeedsInternetForPurchases) {
    showKitten();
    setInternet(false);
    runFor(0.1);
    // Passes YES (0) straight to the handler without showing the first question. Offline, child
    // mode comes on at once with no second question.
    scene->childModeSelectedWithButtonIndex(0);
    EXPECT_EQ(scene->childModeBuyNoAdsAlert(), nullptr);
    EXPECT_TRUE(childMode());
}

} // namespace
} // namespace kitten_test
