#include "KittenFixture.h"

#include <functional>

namespace kitten_test {
namespace {

class TouchZoneTest : public KittenTest {
protected:
    void SetUp() override {
        KittenTest::SetUp();
        showScene();
        // The house banner at the top would take the touches these tests aim near the top edge.
        scene->removeAds();
        settle();
        scene->steps.clear();
    }

public: // the gestures of the tables
    // A tap lifted at once: the scene takes it at the lift.
    void quickTap(Point p) {
        down(9, p);
        runFor(0.01);
        up(9, p);
    }
    // A finger put down, moved by (dx, dy) in steps of at most 6 points, then held.
    void drag(std::int64_t id, Point from, double dx, double dy) {
        down(id, from);
        runFor(0.01);
        const int steps = std::max(1, static_cast<int>(std::max(std::abs(dx), std::abs(dy)) / 6) + 1);
        for (int i = 1; i <= steps; ++i) {
            move(id, {from.x + dx * i / steps, from.y + dy * i / steps});
            runFor(0.01);
        }
    }
    Point head() const { return centre(scene->btnHead()); }
    Point body() const { return centre(scene->btnBody()); }
    Point leftFoot() const { return centre(scene->btnLeftFoot()); }
    Point rightFoot() const { return centre(scene->btnRightFoot()); }
};

TEST_F(TouchZoneTest, ScriptedTapsAndDragsAsATable) {
    struct Case {
        const char* name;
        std::function<void(TouchZoneTest&)> gesture;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {"left foot", [](TouchZoneTest& t) { t.tap(t.leftFoot()); }, {"tuftinPokeRtLeg"}},
        {"right foot", [](TouchZoneTest& t) { t.tap(t.rightFoot()); }, {"tuftinPokeLfLeg"}},
        {"body", [](TouchZoneTest& t) { t.tap(t.body()); }, {"tuftinPokeHead"}},
        {"head", [](TouchZoneTest& t) { t.tap(t.head()); }, {"tuftinPokeD"}},
        {"outside every zone",
         [](TouchZoneTest& t) {
             t.tap({300, 40});
         },
         {}},
        {"a 30-point drag on the head does not stretch",
         [](TouchZoneTest& t) {
             t.drag(1, t.head(), 30, 0);
             t.up(1, {t.head().x + 30, t.head().y});
         },
         {}},
        {"31 points to the right stretches the left side",
         [](TouchZoneTest& t) { t.drag(1, t.head(), 31, 0); },
         {"tuftinFaceStretchLeftD"}},
        {"31 points to the left stretches the right side",
         [](TouchZoneTest& t) { t.drag(1, t.head(), -31, 0); },
         {"tuftinFaceStretchRightD"}},
        {"a mostly vertical drag on the head pets",
         [](TouchZoneTest& t) { t.drag(1, t.head(), 8, 40); },
         {"tuftinSwipeD"}},
        {"a drag on the body pets", [](TouchZoneTest& t) { t.drag(1, t.body(), 40, 0); }, {"tuftinSwipeD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.gesture(*this);
        runFor(0.05);
        EXPECT_EQ(scene->started(), c.started);
        window()->cancelAllTouches();
        settle();
        runFor(5); // past the poke burst
        settle();
        scene->steps.clear();
    }
}

TEST_F(TouchZoneTest, TheFifthQuickPokeLaughsAndPokesAreRefusedWhileItRuns) {
    for (int i = 0; i < 5; ++i)
        tap(i % 2 ? rightFoot() : leftFoot());
    EXPECT_EQ(scene->started(),
              (std::vector<std::string>{"tuftinPokeRtLeg", "tuftinPokeLfLeg", "tuftinPokeRtLeg",
                                        "tuftinPokeLfLeg", "tuftinPokeLaughs"}));
    ASSERT_EQ(scene->currentFolder(), "tuftinPokeLaughs");
    quickTap(leftFoot());
    quickTap(body());
    scene->playAnimation(scene->animLOL());
    EXPECT_EQ(scene->started().size(), 5u);
    EXPECT_EQ(scene->pokeCount(), 0);
}

TEST_F(TouchZoneTest, APokeAfterTheBurstDoesNotCountAndStartsANewOne) {
    tap(leftFoot());
    runFor(3.5);
    tap(leftFoot()); // 3.75 s after the first: counts
    EXPECT_EQ(scene->pokeCount(), 1);
    runFor(1);
    tap(leftFoot()); // past 4 s: a new burst begins here
    EXPECT_EQ(scene->pokeCount(), 1);
}

TEST_F(TouchZoneTest, ABodyPokeDuringTheBodyPokeRestartsItAtFrameOneAndCounts) {
    quickTap(body());
    runFor(0.14); // frames 0 and 1 are shown
    quickTap(body());
    runFor(0.5);
    std::vector<int> frames;
    for (const auto& step : scene->steps)
        frames.push_back(step.folder == "tuftinPokeHead" ? step.frame : -1);
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 4), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(scene->started(), std::vector<std::string>{"tuftinPokeHead"});
    EXPECT_EQ(scene->pokeCount(), 1);
}

TEST_F(TouchZoneTest, LiftingTheLastFingerOnTheHeadReleasesTheStretch) {
    drag(1, head(), 40, 0);
    ASSERT_EQ(scene->currentFolder(), "tuftinFaceStretchLeftD");
    auto stretch = scene->animFaceStretchLeftD();
    // A second finger resting on the head keeps the stretch when the first lifts.
    down(2, {head().x - 20, head().y + 10});
    runFor(0.05);
    up(1, {head().x + 40, head().y});
    EXPECT_FALSE(stretch->playoutAnimationFromExtremePos());
    // The last finger lifts: the face runs back to rest.
    window()->cancelAllTouches();
    EXPECT_TRUE(stretch->playoutAnimationFromExtremePos());
}

TEST_F(TouchZoneTest, MovingBackDuringAStretchLetsGoOnlyAfterFourPoints) {
    drag(1, head(), 40, 0);
    auto stretch = scene->animFaceStretchLeftD();
    ASSERT_EQ(scene->currentFolder(), "tuftinFaceStretchLeftD");
    const Point at{head().x + 40, head().y};
    move(1, {at.x + 12, at.y}); // on, away from the start
    EXPECT_TRUE(stretch->goToExtremePos());
    move(1, {at.x + 9, at.y}); // 3 points back: too little
    EXPECT_TRUE(stretch->goToExtremePos());
    move(1, {at.x + 5, at.y}); // 4 points back
    EXPECT_FALSE(stretch->goToExtremePos());
}

TEST_F(TouchZoneTest, WetFurTurnsEveryPokeAndPettingIntoTheShakeAndAFootTapDriesIt) {
    scene->changeTuftinMode(MirrowViewController::kModeWet);
    drag(1, body(), 40, 0);
    EXPECT_EQ(scene->currentFolder(), "tuftinPokeW");
    window()->cancelAllTouches();
    // A foot tap while the shake runs dries the fur and pokes.
    quickTap(leftFoot());
    EXPECT_EQ(status->tuftinMode(), MirrowViewController::kModeDry);
    EXPECT_EQ(scene->currentFolder(), "tuftinPokeRtLeg");
}

} // namespace
} // namespace kitten_test
