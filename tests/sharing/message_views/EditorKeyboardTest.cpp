// The editors and the on-screen keyboard: the lift on each phone, and OK or close pressed while
// the keyboard is up waiting for it to slide away.

#include "MessageViewsFixture.h"

#include "sharing/views/QZSharingEditTitleAndMessageView.h"

#include "platform/ui/input/TouchInjector.h"

namespace {

using Kind = platform::DeviceProfile::Kind;

// Base for the keyboard tests. The tall form is a static setting of the keyboard, so it is
// switched off after each test and does not reach the next one.
class EditorKeyboardTest : public MessageViewsTest {
protected:
    void TearDown() override {
        platform::Keyboard::setTallForm(false);
        MessageViewsTest::TearDown();
    }
};

TEST_F(EditorKeyboardTest, OkWithTheKeyboardUpWaitsForItToSlideAwayThenHandsTheTextsOn) {
    auto flow = phaseFlow("YT");
    flow->setVideoTitle("Video");
    flow->setMessage("Old words");
    auto screen = openEditor(flow);
    auto editor = as<QZSharingEditTitleAndMessageView>(screen->editMessageView());
    EXPECT_EQ(editor->titleField()->text(), "Video");
    EXPECT_EQ(editor->messageView()->text(), "Old words");
    EXPECT_EQ(editor->okButton()->currentTitle(), "Upload to YouTube");

    ASSERT_TRUE(editor->messageView()->becomeFirstResponder());
    platform::Keyboard::type(" and new");
    // Waits just longer than the slide, so that the editor is fully lifted before OK is pressed.
    runFor(QZSharingEditMessageView::kKeyboardAnimationDuration + 0.05);
    ASSERT_TRUE(editor->viewMovedByKeyboard());

    press(editor->okButton());
    // The first press disables all three buttons at once, while its action is still waiting for
    // the keyboard.
    for (const auto& button : {editor->okButton(), editor->closeButton(), editor->backgroundButton()})
        EXPECT_FALSE(button->isEnabled()) << "a second press finds the buttons disabled";
    press(editor->okButton()); // a tap takes TouchInjector::kTapHold
    // Both taps use up simulated time, so their holds are taken off the wait. This check falls 0.4
    // s after the first tap began, and the one after the next run at 0.5 s.
    runFor(0.4 - 2 * platform::TouchInjector::kTapHold);
    EXPECT_TRUE(inState(screen, screen->editMessageState())) << "the keyboard is still sliding away";
    // The flow keeps its old text until the slide has ended, although the box already holds the
    // new one.
    EXPECT_EQ(flow->message(), "Old words");
    runFor(0.1);
    EXPECT_EQ(flow->message(), "Old words and new");
    EXPECT_EQ(flow->videoTitle(), "Video");
    settle();
    EXPECT_TRUE(inState(screen, screen->publishingState()));
    EXPECT_EQ(flow->publishes, 1) << "one publish for the two presses";

    // Back in the editor after a failed upload, the buttons work again.
    flow->feedback->onError(platform::Error::make("Net", 5));
    ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
    settle();
    // The same editor object returns, so buttons left disabled by the first press would stay dead.
    EXPECT_EQ(screen->currentView(), editor);
    for (const auto& button : {editor->okButton(), editor->closeButton(), editor->backgroundButton()})
        EXPECT_TRUE(button->isEnabled());
}

TEST_F(EditorKeyboardTest, CloseWithTheKeyboardUpReturnsToTheMainViewAfterTheSlide) {
    auto flow = phaseFlow("FB");
    flow->setVideoTitle("Video");
    auto screen = openEditor(flow);
    auto editor = as<QZSharingEditTitleAndMessageView>(screen->editMessageView());
    ASSERT_TRUE(editor->titleField()->becomeFirstResponder());
    runFor(0.5);
    // Lifted, the close button stands above the screen's top on this phone; its press is sent.
    editor->closeButton()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    // The close is stored as a pending action and runs once the keyboard is gone. The buttons are
    // locked meanwhile, just as for OK.
    EXPECT_TRUE(editor->hasActionAfterKeyboardHide());
    EXPECT_FALSE(editor->okButton()->isEnabled());
    // After 0.3 s the state must not have changed. Another 0.2 s lets the slide end and the stored
    // action run.
    runFor(0.3);
    EXPECT_TRUE(inState(screen, screen->editMessageState()));
    runFor(0.2);
    settle();
    EXPECT_TRUE(inState(screen, screen->mainState()));
    EXPECT_EQ(screen->currentView(), screen->mainView());
    EXPECT_FALSE(platform::Keyboard::isShown());
    EXPECT_EQ(editor->frame().origin.y, 0) << "the view is back in place";
}

TEST_F(EditorKeyboardTest, ATouchOutsideTheBoxesHidesTheKeyboardAndReturnMovesToTheDescription) {
    auto flow = phaseFlow("RR");
    flow->setVideoTitle("Video");
    auto screen = openEditor(flow);
    auto editor = as<QZSharingEditTitleAndMessageView>(screen->editMessageView());
    ASSERT_TRUE(editor->titleField()->becomeFirstResponder());
    // Return in the title field passes the focus to the description, so the keyboard stays up for
    // the touch below.
    platform::Keyboard::press(platform::Keyboard::Key::returnKey);
    EXPECT_TRUE(editor->messageView()->isFirstResponder());
    EXPECT_EQ(editor->titleField()->text(), "Video") << "return adds nothing to the title";
    runFor(0.5);
    // The panel's left edge beside OK, clear of the boxes and buttons.
    const auto panel = editor->backgroundView()->frame();
    // The editor is lifted at this moment, so the point has to be converted from its coordinates
    // to the window's or the tap would land too low.
    platform::tapAt(window(),
                    editor->convertPointToView({panel.minX() + 12, editor->okButton()->frame().midY()}, window().get()));
    // The keyboard counts as hidden as soon as the touch is handled, while the editor needs the
    // following wait to slide back.
    EXPECT_FALSE(platform::Keyboard::isShown());
    runFor(0.5);
    EXPECT_FALSE(editor->viewMovedByKeyboard());
    EXPECT_EQ(editor->titleField()->frame(), editor->originalTitleFieldFrame());
}

// On each phone: the view lifts by the keyboard's overlap over OK; a phone 480 makes room for a
// taller keyboard by dropping both captions.
struct Lift {
    const char* name;
    Kind kind;
    bool tall;
    // The editor's top while lifted, negative for upwards. The tall keyboard adds 36 points on
    // both phones: 180 - 144 and 136 - 100.
    double viewY;
    // A dropped caption stays in the view with a height of zero, which is what the test looks at.
    bool captionsShown;
    // Moving the field down inside the lifted view offsets part of the lift: on phone480 it rises
    // by 144 - 22 = 122 points on the screen.
    double titleFieldShift; // below the title field's place without the keyboard
};

void PrintTo(const Lift& lift, std::ostream* out) { *out << lift.name; }

class EditorLiftTest : public EditorKeyboardTest, public ::testing::WithParamInterface<Lift> {
protected:
    Kind deviceKind() const override { return GetParam().kind; }
};

TEST_P(EditorLiftTest, TheEditorLiftsOverTheKeyboardAndComesBack) {
    const Lift& lift = GetParam();
    // Chosen before the title field takes the focus, so that the keyboard comes up in the right
    // form.
    platform::Keyboard::setTallForm(lift.tall);
    auto flow = phaseFlow("YT");
    flow->setVideoTitle("Video");
    auto screen = openEditor(flow);
    auto editor = as<QZSharingEditTitleAndMessageView>(screen->editMessageView());
    ASSERT_TRUE(editor->titleField()->becomeFirstResponder());
    runFor(0.5);
    EXPECT_EQ(editor->frame().origin.y, lift.viewY);
    EXPECT_EQ(editor->titleLabel()->frame().size.height > 0, lift.captionsShown);
    EXPECT_EQ(editor->messageLabel()->frame().size.height > 0, lift.captionsShown);
    EXPECT_EQ(editor->titleField()->frame().origin.y - editor->originalTitleFieldFrame().origin.y,
              lift.titleFieldShift);
    // Whatever shows stays above the keyboard and inside the screen.
    const double keyboardTop = window()->bounds().size.height - platform::Keyboard::bounds().height();
    // Frames are in the editor's coordinates, so adding viewY gives the place on the screen. On
    // phone480, OK ends at 398 - 144 = 254, and the keyboard starts at 480 - 216 = 264, which
    // leaves the margin of 10.
    EXPECT_LE(editor->okButton()->frame().maxY() + lift.viewY, keyboardTop);
    EXPECT_GE(editor->titleField()->frame().minY() + lift.viewY, 0);
    // Both frames belong to the same view and need no lift added. The shifted title field must not
    // run into the description.
    EXPECT_LE(editor->titleField()->frame().maxY(), editor->messageView()->frame().minY());

    // Hiding must undo the lift and also the changes inside the view, so captions and description
    // are compared with the frames kept from before the keyboard.
    editor->hideKeyboard();
    runFor(0.5);
    EXPECT_EQ(editor->frame().origin.y, 0);
    EXPECT_EQ(editor->titleLabel()->frame(), editor->originalTitleLabelFrame());
    EXPECT_EQ(editor->messageLabel()->frame(), editor->originalMessageLabelFrame());
    EXPECT_EQ(editor->messageView()->frame(), editor->originalMessageViewFrame());
}

// Phone 480: OK ends at 354 + 44 (+10 margin = 408), so a 216-point keyboard overlaps by 144.
INSTANTIATE_TEST_SUITE_P(Phones, EditorLiftTest,
                         ::testing::Values(Lift{"phone480", Kind::RetinaPhone, false, -144, true, 22},
                                           Lift{"phone480_tall", Kind::RetinaPhone, true, -180, false, 44},
                                           Lift{"phone568", Kind::RetinaPhone4Inch, false, -100, true, 0},
                                           Lift{"phone568_tall", Kind::RetinaPhone4Inch, true, -136, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
