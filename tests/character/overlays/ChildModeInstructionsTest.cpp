// The child-mode gate: its layout per device, the switch confirming once, any other touch
// (panel and text included) cancelling once, and nothing happening afterwards.

#include "OverlayFixture.h"

#include "shell/overlays/QZChildModeInstructionsControl.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZLabel.h"

#include "platform/graphics/Image.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Switch.h"
#include "platform/ui/Window.h"

namespace {

using platform::Rect;

// The counters start at zero in each test, because gtest builds a fresh fixture object per test. A
// test that shows several gates in a loop has to zero them itself.
class ChildModeInstructionsTest : public OverlayFixture {
protected:
    // The window holds a reference as well as the caller, so dropping the returned pointer alone
    // does not end the gate. Both blocks capture the fixture by plain pointer and only count, so a
    // test can tell "once" from "twice".
    std::shared_ptr<QZChildModeInstructionsControl> showGate() {
        auto gate = QZChildModeInstructionsControl::initWithUniversalSettings();
        gate->setOnConfirmBlock([this] { ++confirms_; });
        gate->setOnCancelBlock([this] { ++cancels_; });
        window()->addSubview(gate);
        return gate;
    }
    // Halves are kept: a switch at (134, 370) sized 51 by 31 gives (159.5, 385.5).
    static platform::Point middleOf(const Rect& r) {
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    int confirms_ = 0;
    int cancels_ = 0;
};

} // namespace

TEST_F(ChildModeInstructionsTest, TheGateIsLaidOutForTheScreen) {
    struct Case {
        Kind kind;
        Rect overlay, panel, corner, text, toggle;
    };
    // The panel is centred and its origin cut to whole points: (320 - 205) / 2 = 57.5 gives 57,
    // and (568 - 268) / 2 gives 150. The other parts are placed from the panel. On the phones the
    // text starts 5 in and 164 down, so 150 + 164 = 314, and the switch 77 in and 220 down. On the
    // pad the text is 10 in and 358 down, the switch 191 in and 473 down.
    const Case cases[] = {
        {Kind::RetinaPhone4Inch, Rect::make(0, 0, 320, 568), Rect::make(57, 150, 205, 268),
         Rect::make(57, 150, 80, 80), Rect::make(62, 314, 195, 40), Rect::make(134, 370, 51, 31)},
        {Kind::RetinaPhone, Rect::make(0, 0, 320, 480), Rect::make(57, 106, 205, 268),
         Rect::make(57, 106, 80, 80), Rect::make(62, 270, 195, 40), Rect::make(134, 326, 51, 31)},
        {Kind::RetinaPad, Rect::make(0, 0, 768, 1024), Rect::make(167, 229, 433, 565),
         Rect::make(167, 229, 160, 160), Rect::make(177, 587, 413, 70), Rect::make(358, 702, 51, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The gate is given no size here, so the device has to be chosen before the gate is made.
        useDevice(c.kind);
        auto gate = QZChildModeInstructionsControl::initWithUniversalSettings();
        EXPECT_EQ(gate->frame(), c.overlay);
        EXPECT_EQ(gate->backgroundColor(), platform::Color::grey(0, 0.75));
        EXPECT_EQ(gate->bgImageView()->frame(), c.panel);
        // The picture has the panel's own size in points, so it is shown without stretching.
        EXPECT_EQ(gate->bgImageView()->image()->size(), c.panel.size);
        EXPECT_EQ(gate->cornerImageView()->frame(), c.corner);
        EXPECT_EQ(gate->instrLabel()->frame(), c.text);
        EXPECT_EQ(gate->childFriendlyModeSwitch()->frame(), c.toggle);
        EXPECT_FALSE(gate->childFriendlyModeSwitch()->isOn());
        EXPECT_EQ(gate->bgButton()->frame(), gate->bounds());
        // The button lies over the panel, the picture and the text; the switch over the button.
        const std::vector<std::shared_ptr<platform::View>> order = {
            gate->bgImageView(), gate->cornerImageView(), gate->instrLabel(), gate->bgButton(),
            gate->childFriendlyModeSwitch()};
        // The vectors compare pointers, so this fails on a sixth view or a rebuilt one as well as
        // on a wrong order.
        EXPECT_EQ(gate->subviews(), order);
    }
}

TEST_F(ChildModeInstructionsTest, TheUniversalGateAsksToProceed) {
    auto gate = QZChildModeInstructionsControl::initWithUniversalSettings();
    EXPECT_EQ(gate->switchText(), "Want to proceed?\nSwitch this to ON:");
    EXPECT_EQ(gate->instrLabel()->text(), gate->switchText());
    EXPECT_EQ(gate->instrLabel()->numberOfLines(), 0);
    EXPECT_EQ(gate->instrLabel()->textAlignment(), platform::TextAlignment::center);
    EXPECT_EQ(gate->instrLabel()->textColor(), platform::Color::grey(0.067));
    // Only an upper bound: a smaller size passes. The next check compares font names, which
    // settles the bold face whatever the size.
    EXPECT_LE(gate->instrLabel()->font().pointSize(), 15);
    EXPECT_EQ(gate->instrLabel()->font().name(), platform::Font::boldSystemFont(15).name());
    // The encoded bytes are compared, so the two images need not be the same object.
    EXPECT_EQ(gate->cornerImage()->encodePng(),
              imageNamed("childmode_instructions_Parlane.png")->encodePng());
}

TEST_F(ChildModeInstructionsTest, TurningTheSwitchConfirmsOnce) {
    auto gate = showGate();
    const Rect toggle = gate->childFriendlyModeSwitch()->frame();
    // The tap goes in through the window, not to the switch directly, so it also shows that the
    // full-size button underneath does not take the touch.
    platform::tapAt(window(), middleOf(toggle));
    EXPECT_TRUE(gate->childFriendlyModeSwitch()->isOn());
    EXPECT_EQ(confirms_, 1);
    EXPECT_EQ(cancels_, 0);
    // Confirming drops the cancel block too. That is what makes the later touch on the edge
    // harmless, although the gate is still in the window.
    EXPECT_FALSE(gate->onConfirmBlock());
    EXPECT_FALSE(gate->onCancelBlock());

    // Flipping it back, or touching elsewhere, does nothing more.
    platform::tapAt(window(), middleOf(toggle));
    // The switch itself still works after the gate has answered; only the blocks are gone.
    EXPECT_FALSE(gate->childFriendlyModeSwitch()->isOn());
    platform::tapAt(window(), {10, 10});
    EXPECT_EQ(confirms_, 1);
    EXPECT_EQ(cancels_, 0);
}

TEST_F(ChildModeInstructionsTest, ATouchAnywhereElseCancelsOnce) {
    const char* places[] = {"panel picture", "corner picture", "text", "dimmed edge"};
    for (std::size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(places[i]);
        confirms_ = cancels_ = 0;
        auto gate = showGate();
        // The order must match the names above, which label failures. The first point is 150 in
        // and 120 down from the panel's corner: past the 80 by 80 corner picture and above the
        // text, which starts 164 down, so it meets the panel picture alone.
        const platform::Point points[] = {
            {gate->bgImageView()->frame().origin.x + 150, gate->bgImageView()->frame().origin.y + 120},
            middleOf(gate->cornerImageView()->frame()),
            middleOf(gate->instrLabel()->frame()),
            {5, 560},
        };
        platform::tapAt(window(), points[i]);
        EXPECT_EQ(cancels_, 1);
        EXPECT_EQ(confirms_, 0);
        // After a cancel the switch must not confirm, and a second touch at the same place must
        // not cancel again.
        platform::tapAt(window(), middleOf(gate->childFriendlyModeSwitch()->frame()));
        platform::tapAt(window(), points[i]);
        EXPECT_EQ(cancels_, 1);
        EXPECT_EQ(confirms_, 0);
        // Without this the window would collect one gate per pass, and taps would meet leftovers.
        gate->removeFromSuperview();
    }
}

TEST_F(ChildModeInstructionsTest, ABlockMayReleaseTheGateAndMissingBlocksDoNothing) {
    auto gate = QZChildModeInstructionsControl::initWithUniversalSettings();
    window()->addSubview(gate);
    std::weak_ptr<QZChildModeInstructionsControl> weak = gate;
    // The block holds the gate weakly. A strong pointer would make a cycle, gate to block to gate,
    // and the expiry check below could not pass.
    gate->setOnCancelBlock([this, weak] {
        ++cancels_;
        if (auto self = weak.lock())
            self->removeFromSuperview();
    });
    // From here the window is the gate's only owner, so the block's removal destroys the gate in
    // the middle of its own touch handling. The locked pointer keeps it alive only until the block
    // returns.
    gate.reset();
    platform::tapAt(window(), {5, 5});
    EXPECT_EQ(cancels_, 1);
    EXPECT_TRUE(weak.expired());

    // No blocks are set and there is no corner picture. Both taps just have to pass without a call
    // through an empty block, and the missing picture leaves a view of zero size.
    auto bare = QZChildModeInstructionsControl::initWithCornerImage(nullptr, "Switch this to ON:");
    window()->addSubview(bare);
    platform::tapAt(window(), middleOf(bare->childFriendlyModeSwitch()->frame()));
    platform::tapAt(window(), {5, 5});
    EXPECT_EQ(bare->cornerImageView()->frame().size, (platform::Size{0, 0}));
}

TEST_F(ChildModeInstructionsTest, LayingOutAgainMovesThePartsAndTruncatesTheFrame) {
    auto gate =
        QZChildModeInstructionsControl::initWithCornerImage(nullptr, "x", Rect::make(0.6, 0.6, 320.9, 480.9));
    // Each number is cut, not rounded: 0.6 becomes 0 and 480.9 becomes 480, where rounding would
    // give 1 and 481.
    EXPECT_EQ(gate->frame(), Rect::make(0, 0, 320, 480));
    const auto panel = gate->bgImageView();
    const auto toggle = gate->childFriendlyModeSwitch();
    // The taller frame moves the panel down from 106 to 150 and the switch from 326 to 370. The
    // pointers taken before must still match afterwards, so laying out again reuses the five views
    // and does not add new ones.
    gate->positionInFrame(Rect::make(0, 0, 320, 568));
    EXPECT_EQ(gate->subviews().size(), 5u);
    EXPECT_EQ(gate->bgImageView(), panel);
    EXPECT_EQ(gate->childFriendlyModeSwitch(), toggle);
    EXPECT_EQ(panel->frame().origin.y, 150);
    EXPECT_EQ(toggle->frame().origin.y, 370);
    EXPECT_EQ(gate->bgButton()->frame(), Rect::make(0, 0, 320, 568));
}
