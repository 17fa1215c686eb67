/*
 * Checks the buttons around the kitten: their lights, the toothpaste counts, when they are hidden
 * and where they stand on each kind of device. Most tests change the status or a setting, call
 * toggleAllControls to bring the buttons up to date and then read the views. The layout tests
 * choose the device in the constructor of their class, before the scene is built, and compare
 * frames with fixed positions. The store, the network and the ads behind the buttons are the
 * simulated ones of the fixture.
 */
#include "KittenControlsFixture.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>

namespace kitten_test {
namespace {

using Kind = DeviceProfile::Kind;

// The button shows its light-on picture.
bool isLightOn(const std::shared_ptr<QZButtonWithLight>& button) {
    // Compares the picture shown with the light-on picture of the same button type, by content, so
    // two separately loaded copies still match.
    const auto shown = button->imageForState(platform::ControlState::normal);
    // The sizes are compared before any pixel is read; with a smaller picture shown, the
    // comparison below would run past its end.
    const auto on = imageNamed(QZButtonWithLight::lightImageName(button->type(), true));
    if (!shown || !on || shown->pixelWidth() != on->pixelWidth() || shown->pixelHeight() != on->pixelHeight())
        return false;
    return std::equal(on->pixels(),
                      on->pixels() + std::size_t(on->pixelWidth()) * std::size_t(on->pixelHeight()),
                      shown->pixels());
}

// A bubble without a label gives an empty text, so a comparison with a number fails instead of
// crashing.
std::string countText(const std::shared_ptr<QZSmallStatusView>& bubble) {
    return bubble->label() ? bubble->label()->text() : std::string();
}

TEST_F(KittenControlsTest, WithAllPuzzlesUnlockedNoLightIsOnAndThePuzzleShowsNoPiece) {
    showKitten();
    status->setDidTuftinWashTeeth(true);
    status->setDidTuftinShower(true);
    status->setDidTuftinDriedHair(true);
    status->setDidTuftinUnrollPaper(true);
    // The flags were set on the status directly; this call makes the buttons and the puzzle show
    // them.
    scene->toggleAllControls(true);
    for (const auto& button :
         {scene->btnToothbrush(), scene->btnShower(), scene->btnHaridryer(), scene->btnToiletScene()})
        EXPECT_TRUE(isLightOn(button));
    // One piece for each of the four flags set above.
    EXPECT_EQ(scene->btnGallery()->openedPuzzles(), 4u);

    // The test leaves the four flags as they are, so the lights and the pieces have to go out
    // because of the unlocking.
    status->puzzleManager()->unlockAllPuzzles();
    scene->toggleAllControls(true);
    for (const auto& button :
         {scene->btnToothbrush(), scene->btnShower(), scene->btnHaridryer(), scene->btnToiletScene()})
        EXPECT_FALSE(isLightOn(button));
    EXPECT_EQ(scene->btnGallery()->openedPuzzles(), 0u);
}

TEST_F(KittenControlsTest, TheCountShowsOnTheStoreOrInChildModeOnTheToothbrush) {
    struct Case {
        bool childMode;
        int toothpaste;
        bool storeShown, storeCountShown, brushCountShown;
    } const cases[] = {
        {false, 3, true, true, false},
        {true, 3, false, false, true},
        {false, 1000000, false, false, false},
        {true, 1000000, false, false, false},
    };
    showKitten();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "child mode " << c.childMode << ", toothpaste " << c.toothpaste);
        setChildMode(c.childMode);
        // Brings the balance to the row's number by adding the difference, so going back from
        // 1000000 to 3 works too.
        setToothpaste(c.toothpaste);
        scene->toggleAllControls(true);
        EXPECT_EQ(!scene->btnPurchase()->isHidden(), c.storeShown);
        EXPECT_EQ(!scene->btnPurchaseStatusView()->isHidden(), c.storeCountShown);
        EXPECT_EQ(!scene->btnToothBrushStatusView()->isHidden(), c.brushCountShown);
        EXPECT_EQ(scene->btnToothBrushStatusView()->superview(), scene->btnToothbrush());
        EXPECT_EQ(scene->btnPurchaseStatusView()->superview(), scene->btnPurchase());
    }
}

TEST_F(KittenControlsTest, ABalanceChangeUpdatesBothCountsWithoutATouch) {
    showKitten();
    setToothpaste(3);
    runFor(0.1);
    EXPECT_EQ(countText(scene->btnPurchaseStatusView()), "3");
    // Neither a run of time nor a call to toggleAllControls follows, so both bubbles have to
    // change as part of the balance change: 3 + 5 = 8.
    status->addToothpastes(5);
    EXPECT_EQ(countText(scene->btnPurchaseStatusView()), "8");
    EXPECT_EQ(countText(scene->btnToothBrushStatusView()), "8");
}

TEST_F(KittenControlsTest, HidingTheControlsHidesEveryKittenButton) {
    showKitten();
    // With a video ready, a hidden video button cannot be put down to there being nothing to play.
    ads->setReady(platform::AdKind::rewardedVideo, true);
    scene->toggleAllControls(false);
    for (const std::shared_ptr<platform::View>& control :
         std::initializer_list<std::shared_ptr<platform::View>>{
             scene->btnToiletScene(), scene->btnToothbrush(), scene->btnWheelScene(), scene->btnShowerZone(),
             scene->btnHairdryerZone(), scene->btnShower(), scene->btnHaridryer(), scene->btnGallery(),
             scene->btnToothBrushTimer(), scene->btnPurchase(), scene->btnAdRewards()})
        EXPECT_TRUE(control->isHidden());
    scene->toggleAllControls(true);
    EXPECT_FALSE(scene->btnPurchase()->isHidden());
    EXPECT_FALSE(scene->btnToothBrushTimer()->isHidden());
}

TEST_F(KittenControlsTest, TheStopwatchFollowsTheRecordButtonOrTheGridButton) {
    showKitten();
    // No grid button: at the record button's height, in whole points.
    ASSERT_TRUE(scene->isGridButtonHidden());
    auto record = scene->recordVideoButton()->frame();
    // A fractional height, so the expected 71 shows that the position is cut to whole points;
    // rounding would give 72.
    record.origin.y = 71.6;
    scene->recordVideoButton()->setFrame(record);
    scene->repositionBtnToothBrushTimer();
    const auto width = scene->view()->bounds().size.width;
    EXPECT_EQ(scene->btnToothBrushTimer()->frame().origin.y, 71);
    // The button touches the right edge of the view, whatever its own width is.
    EXPECT_EQ(scene->btnToothBrushTimer()->frame().origin.x,
              width - scene->btnToothBrushTimer()->frame().size.width);

    // A grid button: below it, higher with the no-ads upgrade.
    scene->gridButton()->setHidden(false);
    scene->repositionBtnToothBrushTimer();
    EXPECT_EQ(scene->btnToothBrushTimer()->frame().origin.y, 120);
    setUpgraded();
    scene->repositionBtnToothBrushTimer();
    // The same grid button with the upgrade added puts the stopwatch at 67 instead of 120, which
    // is 53 points higher.
    EXPECT_EQ(scene->btnToothBrushTimer()->frame().origin.y, 67);
}

// Makes the same store call twice, once while the brush moves and once after it has stopped, so
// the first one's lack of effect is down to the brushing.
TEST_F(KittenControlsTest, TheStoreButtonDuringAMovingBrushDoesNothing) {
    showKitten();
    setToothpaste(3);
    scene->touchTuftinToothbrush();
    runFor(0.1);
    scene->touchPurchase();
    EXPECT_TRUE(scene->purchases.empty());
    scene->touchUpTuftinToothbrush();
    // Gives the brushing time to end after the release, before the store is tried again.
    runFor(1.0);
    scene->touchPurchase();
    EXPECT_EQ(scene->purchases, std::vector<bool>{false});
}

// The expected top edge of each button, in points, for one kind of phone.
struct ButtonRows {
    Kind kind;
    double gallery, purchase, toilet, shower, dryer, brush, wheel;
};

class KittenButtonRowsTest : public KittenControlsTest, public ::testing::WithParamInterface<ButtonRows> {
protected:
    // The device has to be chosen here, since SetUp and the scene come after the constructor and
    // lay out for the device in force.
    KittenButtonRowsTest() { useKind(GetParam().kind); }
};

TEST_P(KittenButtonRowsTest, TheTallerPhoneMovesSevenButtonsDownButNotTheStopwatchOrTheWheel) {
    const ButtonRows& r = GetParam();
    showKitten();
    EXPECT_EQ(scene->btnGallery()->frame().origin.y, r.gallery);
    EXPECT_EQ(scene->btnPurchase()->frame().origin.y, r.purchase);
    EXPECT_EQ(scene->btnToiletScene()->frame().origin.y, r.toilet);
    EXPECT_EQ(scene->btnShower()->frame().origin.y, r.shower);
    EXPECT_EQ(scene->btnHaridryer()->frame().origin.y, r.dryer);
    EXPECT_EQ(scene->btnToothbrush()->frame().origin.y, r.brush);
    EXPECT_EQ(scene->btnWheelScene()->frame().origin.y, r.wheel);
    const auto purchase = scene->btnPurchase()->frame();
    const auto video = scene->btnAdRewards()->frame();
    EXPECT_EQ(purchase.origin.x, scene->view()->bounds().size.width - 60);
    EXPECT_EQ(video.origin.x, purchase.origin.x);
    // The video button sits 10 points above the store button, so it moves down with it and needs
    // no column of its own in the table.
    EXPECT_EQ(video.origin.y, purchase.origin.y - video.size.height - 10);
    // The stopwatch keeps the place of its own rule.
    EXPECT_EQ(scene->btnToothBrushTimer()->frame().origin.y,
              std::trunc(scene->recordVideoButton()->frame().origin.y));

    // The views built again: no button moves twice.
    scene->initCharacterViews();
    EXPECT_EQ(scene->btnToothbrush()->frame().origin.y, r.brush);
    EXPECT_EQ(scene->btnAdRewards()->frame().origin.y, purchase.origin.y - video.size.height - 10);
}

// Between the two phones the listed buttons move down by 80 points, for example the store from 346
// to 426, while the wheel stays at 180.
INSTANTIATE_TEST_SUITE_P(Phones, KittenButtonRowsTest,
                         ::testing::Values(ButtonRows{Kind::RetinaPhone, 420, 346, 424, 424, 424, 424, 180},
                                           ButtonRows{Kind::RetinaPhone4Inch, 500, 426, 504, 504, 504, 504,
                                                      180}));

class KittenTabletControlsTest : public KittenControlsTest {
protected:
    // Set in the constructor for the same reason as on the phones: the layout is made for the
    // device in force when the scene is built.
    KittenTabletControlsTest() { useKind(Kind::Pad); }
};

TEST_F(KittenTabletControlsTest, TheTabletPlacesTheStoreAndTheVideoButtonsOnOneRow) {
    showKitten();
    const auto purchase = scene->btnPurchase()->frame();
    // The store button's left edge is 120 points in from the right of a view 768 wide, at 648; the
    // video button shares its row at the left edge.
    EXPECT_EQ(purchase.origin, (platform::Point{768 - 120, 750}));
    EXPECT_EQ(scene->btnAdRewards()->frame().origin, (platform::Point{0, 750}));
    EXPECT_EQ(scene->btnPurchaseStatusView()->frame().origin, (platform::Point{0, 10}));
    const auto brush = scene->btnToothbrush()->frame();
    // The count's top edge lies 50 points above the bottom of the toothbrush button, measured in
    // that button's own coordinates.
    EXPECT_EQ(scene->btnToothBrushStatusView()->frame().origin, (platform::Point{0, brush.size.height - 50}));
}

} // namespace
} // namespace kitten_test
