// The stretchable button, the ready-made buttons and underlines, the image toggle, the status
// bubble and the enumeration base.

#include "WidgetTest.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/foundation/QZEnum.h"
#include "shell/widgets/QZLabel.h"
#include "shell/widgets/QZNiceButton.h"
#include "shell/widgets/QZSmallStatusView.h"
#include "shell/widgets/QZStretchableButton.h"
#include "shell/widgets/QZSwitchButton.h"

#include "platform/core/Format.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

using platform::Color;
using platform::ControlState;
using platform::Font;
using platform::Rect;
using platform::Size;
using Kind = platform::DeviceProfile::Kind;

namespace {

// Caps, width limit and offsets set in the hook, as the app's own stretchable buttons do.
class CaptionButton : public QZStretchableButton {
public:
    // The shrinks flag is stored before the image and the set-up call, because the hook reads it
    // when it configures the label. Setting it later would leave the label with the default.
    static std::shared_ptr<CaptionButton> create(std::shared_ptr<platform::Image> image, bool shrinks) {
        auto button = std::make_shared<CaptionButton>();
        button->shrinks_ = shrinks;
        button->setCustomImage(std::move(image));
        button->setUpButton();
        return button;
    }
    // Starts out false, so the test also fails if the hook never runs.
    bool labelExistedInHook = false;

protected:
    // Needs label_ to exist already, as it sets the font on it. The side offsets add up to 20
    // points, so the label is always 20 narrower than the button, and the text can be at most 180
    // wide before the 200 limit applies.
    void customButtonImplementation() override {
        labelExistedInHook = label_ != nullptr;
        leftCap_ = 10;
        topCap_ = 5;
        maxWidth_ = 200;
        leftOffset_ = 12;
        rightOffset_ = 8;
        topOffset_ = 4;
        label_->setFont(Font::systemFont(10));
        label_->setAdjustsFontSizeToFitWidth(shrinks_);
    }

private:
    bool shrinks_ = false;
};

} // namespace

class ButtonsTest : public WidgetTest {};

TEST_F(ButtonsTest, StretchableButtonIsSetUpThroughItsHook) {
    const auto button = CaptionButton::create(platform::Image::filled(60, 40, Color::white()), true);
    EXPECT_TRUE(button->labelExistedInHook);
    const auto background = button->backgroundImageForState(ControlState::normal);
    ASSERT_TRUE(background);
    EXPECT_TRUE(background->isStretchable());
    EXPECT_EQ(background->leftCapWidth(), 10);
    EXPECT_EQ(background->topCapHeight(), 5);
    // The smallest size is that of the image. The largest takes its width from the hook but keeps
    // the image's height, so the button grows only sideways.
    EXPECT_EQ(button->minSize(), (Size{60, 40}));
    EXPECT_EQ(button->maxSize(), (Size{200, 40}));
    EXPECT_TRUE(button->isExclusiveTouch());
    EXPECT_TRUE(button->label()->isDescendantOf(*button));
}

// The width is the text plus 20 points of offsets, held between 60 and 200. At 10 points a
// character is 6 wide: "ab" needs 32 and gets 60, 17 characters need 122 and get it, and 36
// characters need 236 and get 200.
TEST_F(ButtonsTest, StretchableButtonFollowsItsTextBetweenMinimumAndMaximum) {
    const struct {
        const char* text;
        bool shrinks;
        Rect frame;
        Rect label;
    } cases[] = {
        // Short: exactly the image's size, the label filling it less the offsets.
        {"ab", true, Rect::make(7, 9, 60, 40), Rect::make(12, 4, 40, 40)},
        // 17 characters: 102 points of text.
        {"abcdefghijklmnopq", false, Rect::make(7, 9, 122, 40), Rect::make(12, 4, 102, 40)},
        // Far too long: the maximum width.
        {"abcdefghijklmnopqrstuvwxyz0123456789", true, Rect::make(7, 9, 200, 40), Rect::make(12, 4, 180, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto button = CaptionButton::create(platform::Image::filled(60, 40, Color::white()), c.shrinks);
        // The size of 1 by 1 must be replaced by setText while the origin (7, 9) stays.
        button->setFrame(Rect::make(7, 9, 1, 1));
        button->setText(c.text);
        EXPECT_EQ(button->frame(), c.frame);
        EXPECT_EQ(button->label()->frame(), c.label);
        EXPECT_EQ(button->label()->numberOfLines(), 0);
        EXPECT_EQ(button->label()->lineBreakMode(), platform::LineBreakMode::clip);
    }
    // The long word is then fitted into the label.
    const auto button = CaptionButton::create(platform::Image::filled(60, 40, Color::white()), true);
    button->setText("abcdefghijklmnopqrstuvwxyz0123456789");
    // The label has 180 points for 36 characters. At 9 points they take 194.4 and do not fit; at 8
    // they take 172.8 and do.
    EXPECT_LE(button->label()->font().pointSize(), 8);
}

TEST_F(ButtonsTest, NiceButtonsTakeTheirArtAndSizesByDevice) {
    for (Kind kind : {Kind::RetinaPhone4Inch, Kind::RetinaPad}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The device has to be chosen before the buttons are made, since their art, sizes and
        // fonts are picked by it.
        useDevice(kind);
        const bool tablet = kind == Kind::RetinaPad;
        const double margin = tablet ? 13 : 10;

        const auto button =
            QZNiceButton::buttonWithText("Buy", tablet ? "select_ON_iPad.png" : "select_ON.png", {5, 6});
        EXPECT_EQ(button->frame(), tablet ? Rect::make(5, 6, 300, 66) : Rect::make(5, 6, 200, 44));
        EXPECT_TRUE(button->backgroundImageForState(ControlState::normal));
        // The icon is expected as the first subview. The cast gives null for any other kind of
        // view, so the assertion also guards the order.
        const auto icon = std::dynamic_pointer_cast<platform::ImageView>(button->subviews().front());
        ASSERT_TRUE(icon);
        // The icon is centred in the height of the button: (66 - 60) / 2 is 3 on the tablet and
        // (44 - 30) / 2 is 7 on the phone.
        EXPECT_EQ(icon->frame(), tablet ? Rect::make(13, 3, 60, 60) : Rect::make(10, 7, 30, 30));
        const double iconWidth = tablet ? 60 : 30;
        // The inset is the same on both sides, 73 on the tablet and 40 on the phone, so the title
        // clears the icon and still stays centred on the button.
        EXPECT_EQ(button->titleEdgeInsets(),
                  (platform::EdgeInsets{0, margin + iconWidth, 0, margin + iconWidth}));
        EXPECT_EQ(button->currentTitle(), "Buy");
        EXPECT_EQ(button->currentTitleColor(), Color::black());
        EXPECT_EQ(button->titleLabel()->font(), Font::boldSystemFont(tablet ? 24 : 18));
        EXPECT_TRUE(button->titleLabel()->adjustsFontSizeToFitWidth());
        EXPECT_EQ(button->titleLabel()->minimumFontSize(), 8);
        EXPECT_EQ(button->titleShadowColorForState(ControlState::normal), Color::white());
        EXPECT_EQ(button->titleShadowColorForState(ControlState::highlighted), Color::grey(1.0 / 3));
        EXPECT_EQ(QZNiceButton::buttonWithText("Buy", "", {})->titleEdgeInsets(), platform::EdgeInsets{});

        const auto expandable = QZNiceButton::buttonWithExpandableText("Go", Rect::make(5, 6, 250, 99));
        // The width asked for is kept, but the height of 99 gives way to the fixed height for the
        // device.
        EXPECT_EQ(expandable->frame(), Rect::make(5, 6, 250, tablet ? 66 : 44));
        const auto art = expandable->backgroundImageForState(ControlState::normal);
        ASSERT_TRUE(art);
        EXPECT_EQ(art->leftCapWidth(), tablet ? 23 : 22);
        const auto label = std::dynamic_pointer_cast<platform::Label>(expandable->subviews().back());
        ASSERT_TRUE(label);
        // The label leaves 10 points free on each side, 250 - 20 = 230. This margin is 10 on the
        // tablet too, unlike the 13 beside the icon above.
        EXPECT_EQ(label->frame(), Rect::make(10, 0, 230, tablet ? 66 : 44));
        EXPECT_EQ(label->font(), Font::boldSystemFont(tablet ? 24 : 18));
        EXPECT_EQ(label->textColor(), Color::black());
        EXPECT_EQ(label->shadowColor(), Color::white());
        EXPECT_EQ(label->shadowOffset(), (Size{0, 1}));

        const auto link = QZNiceButton::buttonLinkWithExpandableText("Terms", Rect::make(0, 0, 200, 30));
        // Unlike the expandable button, a link keeps the height it is given, and it has no
        // background art.
        EXPECT_EQ(link->frame(), Rect::make(0, 0, 200, 30));
        EXPECT_FALSE(link->backgroundImageForState(ControlState::normal));
        const auto linkLabel = std::dynamic_pointer_cast<platform::Label>(link->subviews().back());
        ASSERT_TRUE(linkLabel);
        EXPECT_EQ(linkLabel->font(), Font::boldSystemFont(tablet ? 20 : 14));
        EXPECT_EQ(linkLabel->textColor(), Color::white());
        EXPECT_EQ(linkLabel->subviews().size(), 1u); // the underline
    }
}

TEST_F(ButtonsTest, BigIconButtonStacksTheImageOverItsText) {
    const auto button = QZNiceButton::buttonWithTextAndBigIcon("Play", "item_ON.png");
    // 44-point art; "Play" at 12 points is 28.8 by 14.4.
    EXPECT_EQ(button->frame(), Rect::make(0, 0, 44, 59));
    const auto label = std::dynamic_pointer_cast<platform::Label>(button->subviews().back());
    ASSERT_TRUE(label);
    // The caption begins right under the 44-point image and takes the button's whole width, not
    // its own 28.8, which is what lets the centring work. Its height stays at 14.4, while the
    // button rounds the sum of 58.4 up to 59.
    EXPECT_EQ(label->frame().origin, (platform::Point{0, 44}));
    EXPECT_EQ(label->frame().size.width, 44);
    EXPECT_NEAR(label->frame().size.height, 14.4, 1e-9);
    EXPECT_EQ(label->textAlignment(), platform::TextAlignment::center);
    EXPECT_EQ(label->textColor(), Color::white());

    const auto wide = QZNiceButton::buttonWithTextAndBigIcon("A much longer caption", "item_ON.png");
    EXPECT_EQ(wide->frame().size.width, 152); // 21 characters x 7.2, rounded up
    // Once the caption is wider than the art, the image is centred above it: (152 - 44) / 2 = 54.
    EXPECT_EQ(wide->subviews().front()->frame(), Rect::make(54, 0, 44, 44));
}

// Five percent over 24 points is 25.2, drawn as 25, so the line begins half a point before the
// text. Text starting at 0, 88 or 176 in the 200-point label gives -0.5, 87.5 and 175.5. The line
// sits at 12, the height of the text, not at the label's bottom edge.
TEST_F(ButtonsTest, UnderlineSpansTheTextAndFivePercentMore) {
    const struct {
        platform::TextAlignment alignment;
        double x;
    } cases[] = {{platform::TextAlignment::left, -0.5},
                 {platform::TextAlignment::center, 87.5},
                 {platform::TextAlignment::right, 175.5}};
    for (const auto& c : cases) {
        const auto label = platform::Label::create(Rect::make(3, 4, 200, 30));
        label->setFont(Font::systemFont(10));
        label->setText("abcd"); // 24 by 12
        label->setTextColor(Color::rgb255(10, 20, 30));
        label->setTextAlignment(c.alignment);
        // The same label comes back, with the line added as its subview. Font, text, colour and
        // alignment are set beforehand because the line's place and colour come from them.
        EXPECT_EQ(QZNiceButton::setLabelUnderline(label), label);
        ASSERT_EQ(label->subviews().size(), 1u);
        EXPECT_EQ(label->subviews()[0]->frame(), Rect::make(c.x, 12, 25, 1));
        EXPECT_EQ(label->subviews()[0]->backgroundColor(), Color::rgb255(10, 20, 30));
    }
}

TEST_F(ButtonsTest, SwitchTogglesOnceWithinHalfASecond) {
    const auto toggle = QZSwitchButton::create(true);
    EXPECT_EQ(toggle->frame(), Rect::make(0, 0, 50, 50));
    EXPECT_EQ(toggle->imageView()->frame(), Rect::make(10, 10, 30, 30));
    // The toggle starts in the off state, even though true was passed to create.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(samePixels(*toggle->imageView()->image(), *imageNamed("select_OFF.png")));
    int changes = 0;
    toggle->addAction(platform::ControlEvent::valueChanged, [&] { ++changes; });
    // The frame surrounds (120, 120), where the taps below land, and the toggle must be in the
    // window for them to reach it.
    toggle->setFrame(Rect::make(100, 100, 50, 50));
    window()->addSubview(toggle);

    // Right after it was made, a toggle is too soon.
    toggle->setOn(true);
    EXPECT_FALSE(toggle->isOn());
    // Moves the clock past the half second that has to follow the toggle's creation.
    runFor(0.6);

    // No time passes between the two taps, so the second is ignored. Were both accepted, the
    // toggle would be off again and the count would be 2.
    platform::tapAt(window(), {120, 120});
    platform::tapAt(window(), {120, 120});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(samePixels(*toggle->imageView()->image(), *imageNamed("select_ON.png")));

    // Exactly half a second is enough for the next change to be accepted.
    runFor(0.5);
    platform::tapAt(window(), {120, 120});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 2);

    // The current state again: no action, but the picture is shown afresh.
    toggle->imageView()->setImage(nullptr);
    toggle->setOnWithNotification(false, true);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(toggle->imageView()->image());
    // This comes straight after the previous call and still takes effect, so the half-second wait
    // does not hold it back. The second argument is false, so the state changes without an action.
    toggle->setOnWithNotification(true, false);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 2);

    useDevice(Kind::RetinaPad);
    // The size is chosen when a toggle is made, so a new one is needed after the change of device.
    EXPECT_EQ(QZSwitchButton::create()->frame(), Rect::make(0, 0, 108, 108));
}

// The bubble is the text plus 7 points on each side, 14 on the tablet, centred in the 200-point
// view. "Happy" is 30 wide on the phone, giving 44 at x = 78, and 60 on the tablet, giving 88 at x
// = 56. An empty text leaves just the side margins and no height.
TEST_F(ButtonsTest, StatusBubbleWrapsItsTextCentredInTheView) {
    const struct {
        Kind kind;
        const char* text;
        Rect frame;
        Rect bubble;
    } cases[] = {
        {Kind::RetinaPhone4Inch, "", Rect::make(10, 20, 200, 0), Rect::make(93, 0, 14, 0)},
        {Kind::RetinaPhone4Inch, "Happy", Rect::make(10, 20, 200, 12), Rect::make(78, 0, 44, 12)},
        {Kind::RetinaPad, "", Rect::make(10, 20, 200, 0), Rect::make(86, 0, 28, 0)},
        {Kind::RetinaPad, "Happy", Rect::make(10, 20, 200, 24), Rect::make(56, 0, 88, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        useDevice(c.kind);
        const bool tablet = c.kind == Kind::RetinaPad;
        // The fractions are there to be dropped: the frame becomes whole points, 10, 20 and 200.
        // The height of 30 is replaced by that of the text in updateStatus.
        const auto status = QZSmallStatusView::create(Rect::make(10.4, 20.7, 200.5, 30));
        const auto art = status->backgroundView()->image();
        ASSERT_TRUE(art);
        EXPECT_EQ(art->leftCapWidth(), tablet ? 22 : 11);
        EXPECT_EQ(art->topCapHeight(), tablet ? 14 : 7);
        EXPECT_EQ(status->label()->font(), Font::boldSystemFont(tablet ? 20 : 10));
        EXPECT_EQ(status->label()->textColor(), Color::rgb255(35, 55, 71));
        status->updateStatus(c.text);
        EXPECT_EQ(status->frame(), c.frame);
        EXPECT_EQ(status->backgroundView()->frame(), c.bubble);
        // Label and bubble have the same frame, so the text needs no offsets of its own inside the
        // art.
        EXPECT_EQ(status->label()->frame(), c.bubble);
        EXPECT_EQ(status->label()->text(), c.text);
    }
}

TEST_F(ButtonsTest, EnumerationValuesPrintTheirNames) {
    const auto value = QZEnum::create(3, "Shower");
    EXPECT_EQ(value->ordinal(), 3u);
    EXPECT_EQ(value->description(), "Shower");
    // The %@ placeholder takes the plain pointer and prints the object's description; value keeps
    // the object alive during the call.
    EXPECT_EQ(platform::format("%@", value.get()), "Shower");
}
