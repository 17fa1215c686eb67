/*
 * Sends touches into the window on a manual clock and checks which character hooks the base scene
 * calls for them. A touch adds a record to the scene's list; then either a delayed check at about
 * 0.2 s reports a tap at the start point, or an earlier lift or a far enough move decides the
 * outcome. TestScene collects the taps, moves and ended moves for comparison. The last tests cover
 * the random idle interval and the loop that asks for an idle animation.
 */
#include "SceneTestSupport.h"

#include "platform/core/SequenceRandom.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/input/TouchInjector.h"

namespace scene_test {
namespace {

using platform::Point;
using platform::TouchInput;
using platform::TouchPhase;

// Each test starts with a built scene that has run for 1 s, so the start is over before the first
// touch.
class TouchesTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        seedAnsweredPrompt();
        showScene();
        runFor(1);
    }

public: // the gestures of the table's cases
    // Public because the table's lambdas are written inside a test class derived from this one and
    // call through a TouchesTest reference, which gives no access to protected members.
    void wait(double seconds) { runFor(seconds); }
    // Inputs passed together reach the window in one call, which the two-finger test needs. The id
    // ties the phases of one finger together.
    void send(std::vector<TouchInput> inputs) { window()->handleTouches(inputs); }
    void down(std::int64_t id, Point p) { send({{id, TouchPhase::began, p}}); }
    void move(std::int64_t id, Point p) { send({{id, TouchPhase::moved, p}}); }
    void up(std::int64_t id, Point p) { send({{id, TouchPhase::ended, p}}); }
};

TEST_F(TouchesTest, TapsAndMovesAsATable) {
    struct Case {
        const char* name;
        std::function<void(TouchesTest&)> gesture;
        std::vector<Point> taps;
        std::vector<Point> moves;
        std::vector<Point> movesEnded;
    };
    const Case cases[] = {
        {"held 0.2 s: one tap at the start point, nothing at the lift",
         [](TouchesTest& t) {
             // The check runs at 0.2 s, before the lift at 0.25 s, and uses up the record, so the
             // lift finds nothing to report.
             t.down(1, {100, 200});
             t.wait(0.25);
             t.move(1, {101, 200});
             t.up(1, {101, 200});
         },
         {{100, 200}},
         {},
         {}},
        {"lifted early: a tap at the lift point",
         [](TouchesTest& t) {
             // The shift of 3 and 1 points is about 3.2, below the move limit. The wait after the
             // lift shows that the delayed check adds no second tap.
             t.down(1, {100, 200});
             t.wait(0.1);
             t.move(1, {103, 201});
             t.up(1, {103, 201});
             t.wait(0.3);
         },
         {{103, 201}},
         {},
         {}},
        {"5.0 points is no move",
         [](TouchesTest& t) {
             // The limit itself still counts as standing still: only more than 5 points makes a
             // move.
             t.down(1, {100, 200});
             t.wait(0.05);
             t.move(1, {105, 200});
             t.up(1, {105, 200});
             t.wait(0.3);
         },
         {{105, 200}},
         {},
         {}},
        {"5.1 points is a move",
         [](TouchesTest& t) {
             // Just over the limit: the touch becomes a move, and neither the lift nor the later
             // check reports a tap.
             t.down(1, {100, 200});
             t.wait(0.05);
             t.move(1, {105.1, 200});
             t.up(1, {105.1, 200});
             t.wait(0.3);
         },
         {},
         {{105.1, 200}},
         {{105.1, 200}}},
        {"a far move within 0.005 s is ignored",
         [](TouchesTest& t) {
             // At 0.004 s the jump comes too early to count, so the check still taps at the start
             // point and the lift adds nothing.
             t.down(1, {100, 200});
             t.wait(0.004);
             t.move(1, {200, 300});
             t.wait(0.3);
             t.up(1, {200, 300});
         },
         {{100, 200}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so the lists are emptied before each gesture. The empty
        // touchesArray() at the end shows that no record leaks into the next case.
        scene->taps.clear();
        scene->moves.clear();
        scene->movesEnded.clear();
        c.gesture(*this);
        EXPECT_EQ(scene->taps, c.taps);
        EXPECT_EQ(scene->moves, c.moves);
        EXPECT_EQ(scene->movesEnded, c.movesEnded);
        EXPECT_TRUE(scene->touchesArray().empty());
    }
}

TEST_F(TouchesTest, KeepFlagGivesTwoTaps) {
    // With the flag set the check leaves the record in the list, so the lift at 0.25 s reports a
    // second tap at its own point. Without it the same gesture gives one tap, as in the table.
    scene->setCheckIfHitTouchDoesNotRemovesTouches(true);
    down(1, {150, 300});
    runFor(0.25);
    up(1, {152, 301});
    EXPECT_EQ(scene->taps, (std::vector<Point>{{150, 300}, {152, 301}}));
}

TEST_F(TouchesTest, TwoFingersAreReportedLastFirst) {
    // Finger 1 comes first in the list, yet its tap is reported second: the check goes through the
    // records from the end.
    send({{1, TouchPhase::began, {120, 350}}, {2, TouchPhase::began, {200, 300}}});
    EXPECT_EQ(scene->touchesArray().size(), 2u);
    runFor(0.25);
    EXPECT_EQ(scene->taps, (std::vector<Point>{{200, 300}, {120, 350}}));
    ASSERT_EQ(scene->tapsWithRecord.size(), 2u);
    EXPECT_TRUE(scene->tapsWithRecord[0].withRecord);
    send({{1, TouchPhase::ended, {120, 350}}, {2, TouchPhase::ended, {200, 300}}});
    EXPECT_EQ(scene->taps.size(), 2u);
}

TEST_F(TouchesTest, MovesDuringAReplaySendNoMoveHookButEndAfterMove) {
    auto replay = RecordingAnimation::initWithRecording(AnimRecording::sharedRecording());
    // Fifty images keep the replay from running out during the gesture; the name "x" fills in when
    // the recording is empty.
    replay->setImages(
        std::vector<std::string>(50, replay->images().empty() ? std::string("x") : replay->images()[0]));
    scene->setRecAnimation(replay);
    replay->setAnimationPaused(false);
    down(1, {100, 200});
    runFor(0.05);
    // A shift of 50 points is well over the limit, so only the running replay keeps the move hook
    // silent.
    move(1, {150, 200});
    up(1, {150, 200});
    EXPECT_TRUE(scene->moves.empty());
    EXPECT_EQ(scene->movesEnded, (std::vector<Point>{{150, 200}}));
    replay->setAnimationPaused(true);
}

TEST_F(TouchesTest, ATouchThroughAnotherViewTapsOnlyByTheCheck) {
    // The cover spans 100 to 200 across and 200 to 300 down, so both touch points lie on it and
    // not on the scene's own view.
    auto cover = platform::View::create(platform::Rect::make(100, 200, 100, 100));
    scene->view()->addSubview(cover);
    down(1, {110, 210});
    runFor(0.05);
    move(1, {160, 260});
    EXPECT_TRUE(scene->moves.empty());
    runFor(0.2);
    EXPECT_EQ(scene->taps, (std::vector<Point>{{110, 210}})) << "by the check";
    up(1, {160, 260});
    EXPECT_EQ(scene->taps.size(), 1u) << "no tap at the lift";
    EXPECT_TRUE(scene->movesEnded.empty());
}

TEST_F(TouchesTest, ListIsEmptiedAboveFiftyRecords) {
    // Below the banner at the top, which takes its own touches.
    for (int i = 0; i < 51; ++i)
        down(100 + i, {10, 110});
    EXPECT_EQ(scene->touchesArray().size(), 51u);
    down(500, {20, 120});
    EXPECT_EQ(scene->touchesArray().size(), 1u);
}

TEST_F(TouchesTest, BordersOfAViewCount) {
    auto box = platform::View::create(platform::Rect::make(100, 200, 30, 40));
    scene->view()->addSubview(box);
    struct Case {
        Point at;
        bool inside;
    };
    // The box covers x 100 to 130 and y 200 to 240 with both ends included, so its corner (130,
    // 240) is inside and half a point further is outside.
    const Case cases[] = {
        {{100, 200}, true}, {{130, 240}, true}, {{130.5, 240}, false}, {{99.5, 210}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x);
        down(900, c.at);
        ASSERT_FALSE(scene->touchesArray().empty());
        auto record = scene->touchesArray().back();
        ASSERT_NE(record->origTouch(), nullptr);
        EXPECT_EQ(scene->isTouchInView(*box, *record->origTouch()), c.inside);
        up(900, c.at);
    }
}

TEST_F(TouchesTest, IdleTimeDrawsWithTheInjectedRandom) {
    struct Case {
        std::uint64_t draw;
        int interval;
    };
    // The interval follows 10 + draw % 15, so it lies between 10 and 24 s: draw 14 gives 24, and
    // draw 15 wraps round to 10.
    const Case cases[] = {{0, 10}, {14, 24}, {15, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        platform::Random::setShared(
            std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{c.draw}));
        scene->resetIdleAnimationTimer(false);
        EXPECT_EQ(scene->idleNextInterval(), c.interval);
    }
}

TEST_F(TouchesTest, IdleLoopAsksForARandomAnimationAfterTheDelay) {
    // Draw 0 gives the shortest interval, 10 s. It must be installed before
    // resetIdleAnimationTimer(), which makes the draw.
    platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{0}));
    scene->resetIdleAnimationTimer(false);
    scene->randomCalls.clear();
    scene->scheduleAppLoop();
    // Stops just short of the loop's 1 s delay; the next 0.002 s crosses it.
    runFor(0.999);
    EXPECT_TRUE(scene->randomCalls.empty());
    runFor(0.002);
    ASSERT_EQ(scene->randomCalls.size(), 1u);
    EXPECT_FALSE(scene->randomCalls[0].second) << "10 s have not passed";
    runFor(10);
    // About 11 s have passed since the reset, more than the interval, so this direct call reports
    // the time as elapsed.
    scene->appLoop();
    ASSERT_EQ(scene->randomCalls.size(), 2u);
    EXPECT_TRUE(scene->randomCalls[1].second);
}

} // namespace
} // namespace scene_test
