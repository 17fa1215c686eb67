/*
 * Plays out the brushing of the kitten's teeth on a shown scene, by button actions or by touches,
 * and lets time pass with runFor. A press has several outcomes, depending on the toothpaste count,
 * the washed-teeth flag and the fur: brushing starts, the store is asked, or the brushing waits.
 * The tests therefore set up the status before they press. They then read the outcome from the
 * scene (mode, animation, direction, centre) and from the status (flag, toothpastes).
 */
#include "../scene/KittenFixture.h"

#include <set>

namespace kitten_test {
namespace {

using platform::ControlEvent;

class CareBrushingTest : public KittenTest {
protected:
    void SetUp() override {
        KittenTest::SetUp();
        showScene();
        // The house banner at the top would take the touches these tests aim near the top edge.
        scene->removeAds();
        settle();
    }
    // Sends the button's action directly, without putting a finger on the screen. The last test
    // depends on that difference.
    void press() { scene->btnToothbrush()->sendActionsForControlEvents(ControlEvent::touchDown); }
    void lift() { scene->btnToothbrush()->sendActionsForControlEvents(ControlEvent::touchUpInside); }
    bool brushing() const {
        return scene->currAnimation() == std::static_pointer_cast<SoundAnimation>(scene->animToothbrush()) &&
               scene->isToothbrushAnimationInProgress();
    }
};

TEST_F(CareBrushingTest, TheTeethFlagComesAtTheSeventyFifthTickAndSpendsExactlyOneToothpaste) {
    // addToothpastes takes a difference, so this brings the count to 3 from any start: with 1 in
    // stock it adds 2.
    status->addToothpastes(3 - status->toothpasteCount());
    press();
    ASSERT_TRUE(scene->isInToothbrushMode());
    EXPECT_TRUE(brushing());
    // The seventy-fifth tick of 0.1 s falls at 7.5 s, so the checks stand on either side of it, at
    // 7.45 s and 7.55 s.
    runFor(7.45);
    EXPECT_FALSE(status->didTuftinWashTeeth());
    EXPECT_EQ(status->toothpasteCount(), 3);
    runFor(0.1);
    EXPECT_TRUE(status->didTuftinWashTeeth());
    EXPECT_EQ(status->toothpasteCount(), 2);
    // Letting go: the brush freezes 0.4 s later and, the teeth just washed, the kitten spits.
    lift();
    // The two waits bracket the 0.4 s delay: 0.35 s is just short of it, 0.45 s just past.
    runFor(0.35);
    EXPECT_FALSE(scene->animToothbrush()->animationFrozen());
    runFor(0.1);
    EXPECT_EQ(scene->currAnimation(), scene->animToothbrushFinish());
    EXPECT_FALSE(scene->isInToothbrushMode());
    settle();
    // Brushing again the same day spends nothing.
    press();
    // Nine seconds run well past the 7.5 s at which the first brushing spent its toothpaste.
    runFor(9);
    lift();
    EXPECT_EQ(status->toothpasteCount(), 2);
}

TEST_F(CareBrushingTest, WithoutToothpasteAndUnwashedTeethTheStoreIsAskedInstead) {
    status->addToothpastes(-status->toothpasteCount());
    press();
    // One entry means the store was asked once; the size is still 1 after the second press, so
    // washed teeth ask for nothing.
    EXPECT_EQ(scene->purchases, std::vector<bool>{false});
    EXPECT_FALSE(scene->isInToothbrushMode());
    lift();
    // Washed teeth need no toothpaste.
    status->setDidTuftinWashTeeth(true);
    press();
    EXPECT_EQ(scene->purchases.size(), 1u);
    EXPECT_TRUE(scene->isInToothbrushMode());
    lift();
}

TEST_F(CareBrushingTest, OnWetFurTheBrushingWaitsForTheShake) {
    status->addToothpastes(2);
    scene->changeTuftinMode(MirrowViewController::kModeWet);
    press();
    EXPECT_TRUE(scene->toothbrushModePending());
    EXPECT_FALSE(scene->isInToothbrushMode());
    EXPECT_EQ(scene->currentFolder(), "tuftinPokeW");
    // Waits up to 5 s in steps of 0.1 s and stops at the first step that shows the mode, so the
    // checks below see the brushing just begun.
    for (int i = 0; i < 50 && !scene->isInToothbrushMode(); ++i)
        runFor(0.1);
    EXPECT_TRUE(scene->isInToothbrushMode());
    EXPECT_EQ(status->tuftinMode(), MirrowViewController::kModeDry);
    EXPECT_EQ(scene->currentFolder(), "tuftinToothbrushD");
    lift();
}

TEST_F(CareBrushingTest, WithAllPuzzlesUnlockedBrushingSetsNoFlagAndSpendsNothing) {
    status->addToothpastes(3 - status->toothpasteCount());
    status->puzzleManager()->unlockAllPuzzles();
    press();
    runFor(9);
    lift();
    EXPECT_FALSE(status->didTuftinWashTeeth());
    EXPECT_EQ(status->toothpasteCount(), 3);
    // The progress bar may never have been made or may be off the screen; both count as not shown.
    EXPECT_TRUE(!scene->toothwashProgressBar() || !scene->toothwashProgressBar()->superview());
}

TEST_F(CareBrushingTest, TheFingerSteersAroundACentrePlacedOffTheFirstTouch) {
    status->addToothpastes(2);
    press();
    lift();
    const double r = scene->toothbrushMiddleRadius();
    ASSERT_EQ(r, 25.0f);
    // Direction 0: the centre is the finger itself.
    down(1, {160, 300});
    EXPECT_EQ(scene->toothbrushCenter(), (Point{160, 300}));
    struct Case {
        Point to;
        int direction;
    };
    // One drag around the centre (160, 300) with radius 25. (170, 310) is about 14 away, so the
    // direction stays 0; (200, 310) is 40 across and 10 down, so right wins; (190, 330) is 30 both
    // ways, so down wins the tie.
    const Case moves[] = {
        {{170, 310}, 0}, // inside the circle
        {{200, 310}, 2}, // right
        {{120, 300}, 1}, // left
        {{160, 340}, 4}, // down
        {{160, 260}, 3}, // up
        {{190, 330}, 4}, // a tie counts as vertical
    };
    for (const auto& c : moves) {
        runFor(0.01);
        move(1, c.to);
        EXPECT_EQ(scene->toothbrushMode(), c.direction) << c.to.x << "," << c.to.y;
    }
    up(1, {190, 330});
    // (-1, -1) marks that no finger is steering.
    EXPECT_EQ(scene->toothbrushCenter(), (Point{-1, -1}));
    // Facing down, the next finger lands below the new centre.
    down(2, {100, 20});
    // The direction 4 left by the last move outlives the lifted finger, so this touch at (100, 20)
    // gets a centre above it instead of under it.
    EXPECT_EQ(scene->toothbrushCenter(), (Point{100, 0}));
    up(2, {100, 20});
}

TEST_F(CareBrushingTest, TheDirectionLimitsAreDrawnFromFourToEleven) {
    std::set<int> limits;
    // Comparing whole sets checks both the bounds and that each value occurs; with even draws, 400
    // of them miss one of the eight values with negligible chance.
    for (int i = 0; i < 400; ++i)
        limits.insert(MirrowViewController::getAutoToothbrushDurationLimit());
    EXPECT_EQ(limits, (std::set<int>{4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(CareBrushingTest, OnlyAFingerHoldingTheButtonTurnsTheBrushAtRandom) {
    status->addToothpastes(2);
    // Samples the direction every 0.1 s for 12 s and returns the distinct values seen.
    auto directions = [&] {
        std::set<int> seen;
        for (int i = 0; i < 120; ++i) {
            runFor(0.1);
            seen.insert(scene->toothbrushMode());
        }
        return seen;
    };
    press(); // the action alone: no finger inside the button
    EXPECT_EQ(directions(), std::set<int>{0});
    lift();
    settle();
    const Point button = centre(scene->btnToothbrush());
    down(5, button);
    ASSERT_TRUE(scene->isInToothbrushMode());
    // The turns are random, so the test asks for three different directions and not for a fixed
    // set.
    EXPECT_GE(directions().size(), 3u);
    up(5, button);
}

} // namespace
} // namespace kitten_test
