/*
 * Puts the age question of the share screen through its answers by touch: an age under thirteen,
 * thirteen itself, a close without an answer, and a delegate that doesn't react. Most tests start
 * with openGate, which presses YouTube and returns the gate that the main view then holds. They
 * turn the wheel, press OK or the close button, and compare the stored age, the publish counters
 * and the buttons still shown. The age is kept in the user defaults, which outlast a screen, so
 * the gate has to be opened before an age is stored. A publish follows an answer with a delay,
 * which is why the loop is run before the counters are read.
 */
#include "MainViewFixture.h"

#include "shell/widgets/QZLabel.h"

#include <cmath>

namespace {

constexpr const char* kChildText = "Sharing is not available but you can save your video to:";

class AgeGateTest : public MainViewTest {
protected:
    void SetUp() override {
        MainViewTest::SetUp();
        // Switches the question on. The grid is written once the base has made the temporary home
        // and before a screen is opened; the value is the text "true", not a boolean.
        writeGrid("true");
    }
    // A video screen with Photos, Mail and YouTube, its gate opened by pressing YouTube.
    std::shared_ptr<QZAgeScreeningView> openGate() {
        // Photos and YouTube are members so that a test can read their publish counts later. The
        // result is null if the press opened no gate, hence the check after each call.
        screen_ = openScreen({photos_, flow("MAIL"), youtube_});
        view_ = screen_->mainView();
        press(buttonTitled(*view_, "YouTube"));
        return view_->ageScreen();
    }
    std::shared_ptr<PressedFlow> photos_ = flow("PHOTOS");
    std::shared_ptr<PressedFlow> youtube_ = flow("YT");
    std::shared_ptr<QZSharingViewController> screen_;
    std::shared_ptr<QZSharingMainView> view_;
};

TEST_F(AgeGateTest, TheWheelShowsAgesEndlesslyAndOkWaitsForOne) {
    auto gate = openGate();
    ASSERT_TRUE(gate);
    // The gate covers the column: a finger on Mail's icon under it reaches nothing.
    auto mail = buttonTitled(*view_, "Mail");
    platform::tapAt(window(), mail->convertPointToView({20, 20}, window().get()));
    // An empty log also shows that the YouTube press which opened the gate recorded no event.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(view_->ageScreen(), gate);
    auto picker = gate->picker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 10000);
    EXPECT_EQ(picker->selectedRowInComponent(0), 200);
    struct Row {
        int row;
        const char* title;
    };
    // A row stands for its number modulo 100, and remainder 0 is the empty row: 5007 gives "7",
    // 9901 gives "1", and the starting row 200 gives no title.
    for (const Row& r : {Row{207, "7"}, Row{5007, "7"}, Row{5000, ""}, Row{200, ""}, Row{99, "99"}, Row{9901, "1"}})
        EXPECT_EQ(gate->titleForRow(*picker, r.row, 0), r.title) << r.row;

    EXPECT_FALSE(gate->button()->isEnabled());
    turnWheelTo(*gate, 3);
    EXPECT_TRUE(gate->button()->isEnabled());
    // Each choice re-centres the wheel on the same age.
    EXPECT_EQ(picker->selectedRowInComponent(0), 5003);
    turnWheelTo(*gate, 0);
    EXPECT_FALSE(gate->button()->isEnabled());
    // A press on the disabled OK stores nothing.
    press(gate->button());
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZAgeScreeningView::kUserSelectedAgeKey));
    EXPECT_EQ(view_->ageScreen(), gate);
}

TEST_F(AgeGateTest, UnderThirteenTheGateOffersOnlyPhotosAndThenTheScreenKeepsOnlyPhotos) {
    auto gate = openGate();
    ASSERT_TRUE(gate);
    // Taken before the press, because the same button is renamed and moved up by 40 points for the
    // child offer.
    const auto okCentre = gate->button()->center();
    turnWheelTo(*gate, 7);
    press(gate->button());
    EXPECT_EQ(storedAge(), 7);
    // The child offer in place of the question.
    EXPECT_EQ(view_->ageScreen(), gate);
    EXPECT_FALSE(gate->picker());
    EXPECT_EQ(gate->titleLabel()->text(), kChildText);
    const auto panel = gate->background()->frame().size;
    // On the 568-point panel these are 71 and 284. Division by 8 and 2 is exact in floating point,
    // so plain equality will do.
    EXPECT_EQ(gate->titleLabel()->frame().origin.y, panel.height / 8);
    EXPECT_EQ(gate->titleLabel()->frame().size.height, panel.height / 2);
    EXPECT_EQ(gate->button()->currentTitle(), "Photos");
    EXPECT_EQ(gate->button()->center().x, okCentre.x);
    EXPECT_EQ(gate->button()->center().y, okCentre.y - 40);
    // The YouTube share that opened the gate is dropped, not postponed: the count is still 0 after
    // Photos has published.
    EXPECT_EQ(youtube_->publishes, 0);

    press(gate->button());
    EXPECT_FALSE(view_->ageScreen());
    EXPECT_FALSE(gate->superview());
    runFor(1);
    EXPECT_EQ(photos_->publishes, 1);
    EXPECT_EQ(youtube_->publishes, 0);
    EXPECT_EQ(shownTitles(*view_), std::vector<std::string>{"Photos"});
    runFor(4);

    // The answer outlives the screen: the next one asks nothing and offers only Photos.
    auto next = openScreen(flowsOf({"PHOTOS", "MAIL", "YT"}))->mainView();
    // No button is pressed on this screen; the stored 7 alone limits what it offers.
    EXPECT_EQ(shownTitles(*next), std::vector<std::string>{"Photos"});
}

TEST_F(AgeGateTest, ThirteenContinuesTheShareThatOpenedTheGate) {
    auto gate = openGate();
    ASSERT_TRUE(gate);
    // Thirteen is the lowest age that passes. YouTube then publishes without a second press.
    turnWheelTo(*gate, 13);
    press(gate->button());
    EXPECT_EQ(storedAge(), 13);
    EXPECT_FALSE(view_->ageScreen());
    EXPECT_FALSE(gate->superview());
    runFor(1);
    EXPECT_EQ(youtube_->publishes, 1);
    runFor(4);
    EXPECT_EQ(shownTitles(*view_), (std::vector<std::string>{"Photos", "Mail", "YouTube"}));
    // Answered once: the next press goes straight on.
    press(buttonTitled(*view_, "Mail"));
    EXPECT_FALSE(view_->ageScreen());
}

TEST_F(AgeGateTest, ACloseWithoutAnAnswerStoresNothingAndTheGateAsksAgain) {
    auto gate = openGate();
    ASSERT_TRUE(gate);
    // OK would accept 30 at this point, yet closing discards it.
    turnWheelTo(*gate, 30);
    press(gate->closeButton());
    EXPECT_FALSE(view_->ageScreen());
    EXPECT_FALSE(gate->superview());
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZAgeScreeningView::kUserSelectedAgeKey));
    EXPECT_EQ(youtube_->publishes, 0);
    EXPECT_EQ(shownTitles(*view_), (std::vector<std::string>{"Photos", "Mail", "YouTube"}));

    press(buttonTitled(*view_, "YouTube"));
    ASSERT_TRUE(view_->ageScreen());
    // A new gate is built, and its wheel is back at row 200 instead of the 5030 left behind.
    EXPECT_NE(view_->ageScreen(), gate);
    EXPECT_EQ(view_->ageScreen()->picker()->selectedRowInComponent(0), 200);
}

// The gate's parts on the 4-inch phone, over the main view's 568-point panel.
TEST_F(AgeGateTest, ThePanelHoldsTheTitleTheWheelAndOkAtTheirPlaces) {
    auto gate = openGate();
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->frame(), window()->bounds());
    EXPECT_NEAR(gate->backgroundColor().alpha, 120.0 / 255.0, 1e-9);
    EXPECT_EQ(gate->background()->frame(), platform::Rect::make(0, 0, 320, 568));
    // A third of the panel, about 189.33. The wheel then starts at about 205.33 and the centre of
    // OK lies at 454.4; thirds aren't exact in binary, so these are compared with a tolerance.
    const double p = 568.0 / 3;
    EXPECT_EQ(gate->closeButton()->frame(), platform::Rect::make(280, 46, 40, 40));
    const auto title = gate->titleLabel()->frame();
    EXPECT_EQ(title.origin, (platform::Point{40, 86}));
    EXPECT_EQ(title.size.width, 240);
    EXPECT_NEAR(title.size.height, 0.55 * p, 1e-9);
    EXPECT_EQ(gate->titleLabel()->text(), "HOW OLD ARE YOU?");
    const auto wheel = gate->picker()->frame();
    EXPECT_EQ(wheel.origin.x, 106);
    EXPECT_EQ(wheel.size.width, 108);
    EXPECT_NEAR(wheel.origin.y, p + 46 - 30, 1e-9);
    EXPECT_NEAR(wheel.size.height, p, 1e-9);
    EXPECT_EQ(gate->button()->center().x, 160);
    EXPECT_NEAR(gate->button()->center().y, 568 - 0.6 * p, 1e-9);
}

// A delegate that answers none of the gate's messages: each is skipped, and the answer is still kept.
TEST_F(AgeGateTest, ADelegateWithoutTheAnswersIsLeftAlone) {
    class Silent : public QZAgeScreeningViewDelegate {};
    auto silent = std::make_shared<Silent>();
    auto gate = QZAgeScreeningView::create(window()->bounds(), nullptr, {});
    gate->setDelegate(silent);
    window()->addSubview(gate);
    // Without a picture the gate shows the phone's own panel, centred.
    EXPECT_EQ(gate->background()->frame(), platform::Rect::make(0, 44, 320, 480));
    turnWheelTo(*gate, 20);
    press(gate->button());
    // The gate stores the age itself, without help from its delegate.
    EXPECT_EQ(storedAge(), 20);
    press(gate->closeButton());
    // Taking the gate off the screen is left to the delegate, so with this one it stays after a
    // close and the test removes it.
    EXPECT_TRUE(gate->superview());
    gate->removeFromSuperview();
}

} // namespace
