/*
 * Runs the same layout checks on three device kinds, taking the expected zone frames from one
 * table. The kind is chosen in the fixture's constructor, before SetUp shows the scene, since the
 * layout depends on it. Zones are compared with exact numbers, while buttons and gauges are
 * checked by their relations: order, distance from the edge, overlap and which view a touch
 * reaches. Further tests send touches through the window to the shower, and a test without device
 * parameters covers when the dryer zone is enabled.
 */
#include "KittenFixture.h"

namespace kitten_test {
namespace {

using platform::Rect;
using Kind = DeviceProfile::Kind;

// The rows of kLayouts are filled by position, so reordering these members silently swaps
// rectangles there.
struct Layout {
    Kind kind;
    const char* name;
    Rect head, body, shower, leftFoot, rightFoot, dryer, toothbrush;
};

// Also used for the test names, which googletest requires to be unique and made of letters, digits
// or underscores. A new kind needs its own case, or it would share the tablet's name.
std::string deviceName(Kind kind) {
    switch (kind) {
    case Kind::RetinaPhone:
        return "Phone480";
    case Kind::RetinaPhone4Inch:
        return "Phone568";
    default:
        return "Tablet";
    }
}

// Found by googletest through the namespace of Layout, so it has to stay beside it. Without it a
// failure would print the raw bytes of the struct.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << deviceName(layout.kind);
}

// In each row the body zone begins where the head zone ends: 121 + 153 = 274 on the first phone.
// ButtonPlacementTest picks rows by index, so keep the order.
const Layout kLayouts[] = {
    {Kind::RetinaPhone, "MirrowViewController", Rect::make(59, 121, 180, 153), Rect::make(85, 274, 146, 146),
     Rect::make(109, 50, 98, 39), Rect::make(40, 336, 74, 83), Rect::make(194, 336, 67, 83),
     Rect::make(196, 256, 108, 166), Rect::make(59, 109, 245, 274)},
    {Kind::RetinaPhone4Inch, "MirrowViewController", Rect::make(48, 170, 200, 170),
     Rect::make(77, 340, 162, 162), Rect::make(103, 0, 109, 134), Rect::make(27, 408, 82, 92),
     Rect::make(198, 408, 74, 92), Rect::make(200, 320, 120, 184), Rect::make(48, 156, 272, 304)},
    {Kind::Pad, "MirrowViewControllerIpad", Rect::make(182, 306, 360, 306), Rect::make(234, 612, 292, 292),
     Rect::make(282, 64, 196, 178), Rect::make(144, 736, 148, 166), Rect::make(452, 736, 134, 166),
     Rect::make(456, 576, 216, 332), Rect::make(182, 282, 490, 548)},
};

class LayoutTest : public KittenTest, public ::testing::WithParamInterface<Layout> {
protected:
    // googletest sets the parameter before it constructs the fixture, so GetParam is valid this
    // early.
    LayoutTest() { useKind(GetParam().kind); }
    void SetUp() override {
        KittenTest::SetUp();
        showScene();
        // The house banner at the top would take the touches these tests aim near the top edge.
        scene->removeAds();
    }
};

TEST_P(LayoutTest, TheZonesLieWhereTheArtDrawsTheKitten) {
    const Layout& l = GetParam();
    // Both phones share one layout name; it is the frames below that tell them apart.
    EXPECT_EQ(MirrowViewController::layoutName(), l.name);
    EXPECT_EQ(scene->btnHead()->frame(), l.head);
    EXPECT_EQ(scene->btnBody()->frame(), l.body);
    EXPECT_EQ(scene->btnShowerZone()->frame(), l.shower);
    EXPECT_EQ(scene->btnLeftFoot()->frame(), l.leftFoot);
    EXPECT_EQ(scene->btnRightFoot()->frame(), l.rightFoot);
    EXPECT_EQ(scene->btnHairdryerZone()->frame(), l.dryer);
    EXPECT_EQ(scene->toothburshZone()->frame(), l.toothbrush);
}

TEST_P(LayoutTest, TheControlsAreShownAndTheCareButtonsStandInARowAtTheBottomEdge) {
    const Rect screen = scene->view()->bounds();
    // Holds the right edge of the previous control. Each button must start at or after it, so
    // touching neighbours pass and overlapping ones fail.
    double right = scene->btnGallery()->frame().maxX();
    for (const auto& button :
         {scene->btnToiletScene(), scene->btnShower(), scene->btnHaridryer(), scene->btnToothbrush()}) {
        const Rect frame = button->frame();
        EXPECT_GE(frame.origin.x, right) << "the row runs left to right, right of the puzzle button";
        right = frame.maxX();
        EXPECT_LE(frame.maxY(), screen.size.height);
        // Together with the line above, the lower edge must lie less than 10 points from the
        // screen's bottom and not beyond it.
        EXPECT_GT(frame.maxY(), screen.size.height - 10) << "at the bottom edge";
        EXPECT_FALSE(button->isHidden());
        EXPECT_EQ(button->superview(), scene->view());
    }
    EXPECT_LE(right, screen.size.width);
    EXPECT_FALSE(scene->btnGallery()->isHidden());
    EXPECT_EQ(scene->btnGallery()->partCount(), 4u);
    EXPECT_NE(scene->btnToothBrushTimer(), nullptr);
    // The type numbers run against the row: from left to right the buttons are 3, 2, 1, 0.
    EXPECT_EQ(scene->btnToothbrush()->type(), 0);
    EXPECT_EQ(scene->btnHaridryer()->type(), 1);
    EXPECT_EQ(scene->btnShower()->type(), 2);
    EXPECT_EQ(scene->btnToiletScene()->type(), 3);
    // Compares addresses: the button must use the scene's own player, not a second one.
    EXPECT_EQ(scene->btnShower()->audioPlayer(), scene->audioController()->player().get());
}

// The taller phone's buttons move with its own layout; here the two layouts built in code.
class ButtonPlacementTest : public LayoutTest {};

TEST_P(ButtonPlacementTest, TheButtonsAreClearOfTheZones) {
    for (const auto& button : {scene->btnToiletScene(), scene->btnShower(), scene->btnHaridryer(),
                               scene->btnToothbrush(), scene->btnWheelScene()}) {
        for (const auto& zone : {scene->btnHead(), scene->btnLeftFoot(), scene->btnRightFoot(),
                                 scene->btnShowerZone(), scene->btnHairdryerZone()})
            EXPECT_FALSE(button->frame().intersects(zone->frame()));
        EXPECT_FALSE(button->frame().intersects(scene->btnBody()->frame()));
    }
}

// The work gauges show at the left edge while a care runs; the care buttons stay in reach beside
// them, and a touch on a gauge reaches what lies beneath.
TEST_P(LayoutTest, TheWorkGaugesLieClearOfTheCareButtonsAndTakeNoTouches) {
    // The gauges are switched on directly, without starting a care, so that the three can be on
    // screen together.
    scene->toggleShowerProgressBar(true);
    scene->toggleDryerProgressBar(true);
    scene->toggleToothbrushProgressBar(true);
    for (const auto& gauge : {scene->showerProgressBar(), scene->dryerProgressBar(), scene->toothwashProgressBar()}) {
        ASSERT_TRUE(gauge);
        EXPECT_EQ(gauge->superview(), scene->view());
        EXPECT_GT(gauge->frame().size.height, 0);
        // The list holds base view pointers because hitTest returns a view, which is then compared
        // by identity.
        const std::vector<std::shared_ptr<platform::View>> buttons{scene->btnToiletScene(), scene->btnShower(),
                                                         scene->btnHaridryer(), scene->btnToothbrush(),
                                                         scene->btnGallery()};
        for (const auto& button : buttons) {
            EXPECT_FALSE(button->frame().intersects(gauge->frame()));
            EXPECT_EQ(scene->view()->hitTest(centre(button), nullptr), button) << "the button is in reach";
        }
        // The gauge is visible at this point, yet the hit test has to find something other than
        // the gauge.
        EXPECT_NE(scene->view()->hitTest(centre(gauge), nullptr), gauge) << "the gauge took the touch";
    }
    // A tap on the shower button while every gauge shows starts the shower.
    const Point shower = centre(scene->btnShower());
    down(1, shower);
    runFor(0.3);
    EXPECT_EQ(scene->currentFolder(), "tuftinShowerStartW");
    up(1, shower);
}

TEST_P(LayoutTest, ATapOnAZoneReachesTheSceneAndTheShowerZoneStartsTheShower) {
    tap(centre(scene->btnBody()));
    EXPECT_EQ(scene->currentFolder(), "tuftinPokeHead");
    // Lets the poke finish first, so that the shower starts from a scene at rest.
    settle();
    const Point zone = centre(scene->btnShowerZone());
    down(1, zone);
    runFor(0.3);
    EXPECT_EQ(scene->currentFolder(), "tuftinShowerStartW");
    EXPECT_TRUE(scene->hasShowerProgressTimer());
    up(1, zone);
    // Lifting the finger marks the loop to stop; the animation may still play its remaining
    // frames.
    EXPECT_TRUE(scene->animShower()->stopLooping());
}

std::string testName(const ::testing::TestParamInfo<Layout>& info) {
    return deviceName(info.param.kind);
}

INSTANTIATE_TEST_SUITE_P(Devices, LayoutTest, ::testing::ValuesIn(kLayouts), testName);
// Tests of the base fixture are not inherited, so this suite runs just its own test, on rows 0 and
// 2: the first phone and the tablet.
INSTANTIATE_TEST_SUITE_P(Devices, ButtonPlacementTest, ::testing::Values(kLayouts[0], kLayouts[2]), testName);

class HairdryerZoneTest : public KittenTest {};

TEST_F(HairdryerZoneTest, TheDryerZoneWorksOnlyWhileTheDryerRuns) {
    showScene();
    settle();
    EXPECT_FALSE(scene->btnHairdryerZone()->isEnabled());
    // Calling the handler directly goes past the control's enabled flag, so the scene itself has
    // to refuse.
    scene->touchHairdryer(scene->btnHairdryerZone());
    EXPECT_EQ(scene->currentFolder(), "");
    scene->btnHaridryer()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    // The zone opens at touch-down, with no time run in between.
    EXPECT_TRUE(scene->btnHairdryerZone()->isEnabled());
    scene->btnHaridryer()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    // The loop plays out; the marker frame after it closes the zone.
    settle();
    EXPECT_FALSE(scene->btnHairdryerZone()->isEnabled());
}

} // namespace
} // namespace kitten_test
