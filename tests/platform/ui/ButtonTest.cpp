/*
 * Checks how a button turns touches into control events, picks its title, colour and images by
 * state, and lays out its content. Touch tests press at window coordinates and compare the names
 * of the events sent. Layout tests replace text measuring with a fixed rule, 0.6 of the font size
 * for each character, so that frames can be worked out by hand. State tests change the highlighted
 * and selected flags directly and read back the current values.
 */
#include "platform/ui/views/Button.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

#include "platform/graphics/Image.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/input/TouchInjector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class ButtonTest : public UiTest {
protected:
    // Makes a button in the window whose touch events are written to the shared events list.
    // Several buttons made this way write to the same list, so it does not tell which one was
    // touched.
    std::shared_ptr<Button> addButton(const Rect& frame) {
        auto button = Button::create(ButtonType::custom, frame);
        window()->addSubview(button);
        for (auto [event, name] : {std::pair{ControlEvent::touchDown, "down"},
                                   {ControlEvent::touchUpInside, "up-inside"},
                                   {ControlEvent::touchUpOutside, "up-outside"},
                                   {ControlEvent::touchCancel, "cancel"},
                                   {ControlEvent::touchDragExit, "exit"},
                                   {ControlEvent::touchDragEnter, "enter"}})
            button->addAction(event, [this, name = std::string(name)] { events.push_back(name); });
        return button;
    }
    std::vector<std::string> events;
};

TEST_F(ButtonTest, TapSendsDownThenUpInside) {
    auto button = addButton(Rect::make(100, 100, 60, 40));
    // The middle of the button, which spans 100 to 160 across and 100 to 140 down.
    tapAt(window(), {130, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, HighlightFollowsTheFingerAndSlopDecidesInside) {
    auto button = addButton(Rect::make(100, 100, 60, 40));
    TouchInjector fingers(window());
    const auto id = fingers.nextFingerId();
    fingers.touchDown(id, {110, 110});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->isTracking());
    // Within the tracking slop (70 points around the bounds) it stays inside.
    fingers.touchMove(id, {229, 110});
    EXPECT_TRUE(button->isHighlighted());
    // The right edge is at 160 and the slop adds 70, so the limit is 230: 229 still counts as
    // inside and 231 does not.
    fingers.touchMove(id, {231, 110});
    EXPECT_FALSE(button->isHighlighted());
    fingers.touchMove(id, {120, 110});
    EXPECT_TRUE(button->isHighlighted());
    // Out of reach both across and down, so the button sends a second exit and the release counts
    // as outside.
    fingers.touchMove(id, {300, 300});
    fingers.touchUp(id, {300, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "enter", "exit", "up-outside"}));
}

TEST_F(ButtonTest, DisabledButtonTakesNoTouchesAndLetsThemThrough) {
    // Lies under the disabled button, and the point {60, 60} is within both, so its events show
    // where the touch ended up.
    auto below = addButton(Rect::make(0, 0, 200, 200));
    auto button = Button::create(ButtonType::custom, Rect::make(50, 50, 40, 40));
    window()->addSubview(button);
    int taps = 0;
    button->addAction(ControlEvent::touchUpInside, [&] { ++taps; });
    button->setEnabled(false);
    tapAt(window(), {60, 60});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

TEST_F(ButtonTest, PerStateValuesFallBackToNormal) {
    auto button = Button::create();
    const auto normal = Image::filled(4, 4, Color::white());
    const auto pressed = Image::filled(4, 4, Color::black());
    button->setTitle("Play", ControlState::normal);
    button->setTitle("Pressed", ControlState::highlighted);
    button->setTitleColor(Color::black(), ControlState::selected);
    button->setImage(normal, ControlState::normal);
    button->setBackgroundImage(pressed, ControlState::selected);

    EXPECT_EQ(button->currentTitle(), "Play");
    // No colour was set for the normal state, so the default white shows.
    EXPECT_EQ(button->currentTitleColor(), Color::white());
    // The background was set for the selected state alone, and the normal state does not borrow
    // from it.
    EXPECT_EQ(button->currentBackgroundImage(), nullptr);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Pressed");
    EXPECT_EQ(button->titleLabel()->text(), "Pressed");
    button->setHighlighted(false);
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Play");
    EXPECT_EQ(button->currentTitleColor(), Color::black());
    EXPECT_EQ(button->currentBackgroundImage(), pressed);
    EXPECT_EQ(button->currentImage(), normal);
    // A combined state falls back through its single bits.
    button->setHighlighted(true);
    // The button is now highlighted and selected at once, with nothing set for the pair. The
    // colour comes from selected and the title from highlighted, each from the one state that has
    // a value.
    EXPECT_EQ(button->currentTitleColor(), Color::black());
    EXPECT_EQ(button->currentTitle(), "Pressed");
    // Passing no title removes the entry for that state, so the lookup goes on to the normal
    // title.
    button->setTitle(std::nullopt, ControlState::highlighted);
    EXPECT_EQ(button->currentTitle(), "Play");
}

TEST_F(ButtonTest, TitleAndImageAreLaidOutSideBySideAndTakeNoTouches) {
    useFixedTextMeasurer();
    auto button = Button::create(ButtonType::custom, Rect::make(0, 0, 200, 60));
    window()->addSubview(button);
    button->setImage(Image::filled(20, 20, Color::white()), ControlState::normal);
    button->setTitle("Go", ControlState::normal); // 2 x 0.6 x 15 = 18 points wide
    button->layoutIfNeeded();
    // Image and title together are 20 + 18 = 38 wide, so they start at (200 - 38) / 2 = 81 and the
    // title follows at 101. Down the button, (60 - 20) / 2 = 20.
    EXPECT_EQ(button->imageView()->frame(), Rect::make(81, 20, 20, 20));
    EXPECT_EQ(button->titleLabel()->frame().origin.x, 101);
    // Taps on the title or the image reach the button.
    EXPECT_EQ(window()->hitTest({105, 30}, nullptr), button);
    EXPECT_EQ(window()->hitTest({85, 30}, nullptr), button);

    // The last inset is the right one. It leaves 100 points for the content, which then starts at
    // (100 - 38) / 2 = 31.
    button->setContentEdgeInsets({0, 0, 0, 100});
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().origin.x, 31);
}

TEST_F(ButtonTest, AShrinkingTitleIsSizedByItsFontAndFitsTheTitleArea) {
    // A new title label has no width yet: sized by its shrunk font it would stay tiny for good.
    useFixedTextMeasurer();
    struct Case {
        const char* title;
        double width;    // of the title label
        double fontSize; // the size it is drawn at
    };
    const Case cases[] = {
        {"OK", 21, 17},                  // 2 x 0.6 x 17 = 20.4 points: fits as it is
        {"Ten chars!", 80, 80.0 / 6.0}, // 102 points at 17: shrunk into the 80-point area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto button = Button::create(ButtonType::custom, Rect::make(0, 0, 100, 40));
        window()->addSubview(button);
        button->setTitle(c.title, ControlState::normal);
        button->titleLabel()->setFont(Font::boldSystemFont(17));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        // Low enough that the minimum never stops the shrinking in these cases.
        button->titleLabel()->setMinimumFontSize(1);
        // Takes 10 points off each side of the 100-point button, which leaves the 80-point title
        // area.
        button->setTitleEdgeInsets({0, 10, 0, 10});
        button->layoutIfNeeded();
        EXPECT_EQ(button->titleLabel()->frame().size.width, c.width);
        // At 0.6 a character, ten characters fill 80 points at size 80 / 6, about 13.3. The
        // tolerance leaves room for a fitted size that is slightly off this.
        EXPECT_NEAR(button->titleLabel()->fittedFont().pointSize(), c.fontSize, 0.5);
    }
}

TEST_F(ButtonTest, AnActionMayRemoveAnotherDuringTheSend) {
    auto button = Button::create(ButtonType::custom, Rect::make(0, 0, 40, 40));
    window()->addSubview(button);
    std::vector<int> calls;
    // Declared ahead of the first action, which captures it by reference; the real id is filled in
    // once the second action has been added.
    Control::ActionId second = 0;
    button->addAction(ControlEvent::touchUpInside, [&](Control& sender) {
        calls.push_back(1);
        sender.removeAction(second);
    });
    second = button->addAction(ControlEvent::touchUpInside, [&] { calls.push_back(2); });
    button->addAction(
        ControlEvent::touchUpInside, [&] { calls.push_back(3); }, "three");
    button->sendActionsForControlEvents(ControlEvent::touchUpInside);
    // The second action is skipped although the send had already begun when it was removed, and
    // the third still runs.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    // Removes by the name given when the action was added, so no id has to be kept.
    button->removeActions("three");
    calls.clear();
    // The first action again tries to remove the second, whose id is already gone, and that does
    // no harm.
    button->sendActionsForControlEvents(ControlEvent::touchUpInside);
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST_F(ButtonTest, HighlightedCustomButtonDarkensItsArt) {
    auto button = Button::create(ButtonType::custom, Rect::make(0, 0, 10, 10));
    const auto art = Image::filled(10, 10, Color::white());
    button->setImage(art, ControlState::normal);
    button->setHighlighted(true);
    const auto shown = button->imageView()->image();
    // The highlighted button shows a different image made from the art, and the art itself is left
    // for the normal state.
    ASSERT_NE(shown, art);
    // The lowest byte of a white pixel is 255, so a value under 200 means the image was visibly
    // darkened.
    EXPECT_LT(shown->pixelAt(5, 5) & 0xff, 200u);
    button->setAdjustsImageWhenHighlighted(false);
    // The highlight is taken off and put on again after the switch, and then the very same image
    // object must be shown.
    button->setHighlighted(false);
    button->setHighlighted(true);
    EXPECT_EQ(button->imageView()->image(), art);
}

} // namespace
