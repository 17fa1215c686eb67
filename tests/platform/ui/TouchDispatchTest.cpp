/*
 * Checks how touches travel from the window to views, view controllers and gesture recognizers.
 * Fingers come from tapAt, dragAlong or a TouchInjector on the fixture's window, and recording
 * views and controllers note what arrives for the test to read afterwards. The clock moves by
 * runFor or by a drag's own duration, so times can be compared closely. An injected finger is
 * known by its id, so its down, moves and up must all use the same one.
 */
#include "platform/ui/input/Event.h"
#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include "platform/foundation/time/Clock.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Records what reaches it, with the touch's identity, phase, location and time.
class RecordingView : public View {
public:
    using View::View;
    // The touch pointer serves only to compare identity. Nothing here keeps the touch alive after
    // the call, so it must not be dereferenced later.
    struct Seen {
        std::string what;
        const Touch* touch;
        Point location;
        double time;
        int tapCount;
    };
    void touchesBegan(const TouchSet& t, const Event& e) override { record("began", t, e); }
    void touchesMoved(const TouchSet& t, const Event& e) override { record("moved", t, e); }
    void touchesEnded(const TouchSet& t, const Event& e) override { record("ended", t, e); }
    void touchesCancelled(const TouchSet& t, const Event& e) override { record("cancelled", t, e); }
    std::vector<Seen> seen;

private:
    // Adds one entry per touch, not per call, so seen.size() counts touches even when several
    // arrive together. Location, time and tap count are read during the call, because the same
    // Touch object goes on to later phases.
    void record(const char* what, const TouchSet& touches, const Event&) {
        for (const auto& t : touches)
            seen.push_back({what, t.get(), t->locationInView(this), t->timestamp(), t->tapCount()});
    }
};

class RecordingController : public ViewController {
public:
    // Counts calls, not touches, and does not hand them on to the base class.
    void touchesBegan(const TouchSet&, const Event&) override { ++began; }
    int began = 0;
};

class TouchDispatchTest : public UiTest {};

TEST_F(TouchDispatchTest, ATouchStaysWithItsViewWithOneIdentityAndClockTimes) {
    auto a = std::make_shared<RecordingView>(Rect::make(0, 0, 100, 100));
    auto b = std::make_shared<RecordingView>(Rect::make(100, 0, 100, 100));
    window()->addSubview(a);
    window()->addSubview(b);
    // Read before the drag, because the drag itself moves the clock on by half a second.
    const double start = Clock::shared().monotonic();
    dragAlong(window(), {{50, 50}, {150, 50}}, 0.5);
    // At least a began, one move and an ended. This is an ASSERT because front() and back() below
    // need a non-empty vector.
    ASSERT_GE(a->seen.size(), 3u);
    EXPECT_TRUE(b->seen.empty());
    EXPECT_EQ(a->seen.front().what, "began");
    EXPECT_EQ(a->seen.back().what, "ended");
    for (const auto& s : a->seen)
        EXPECT_EQ(s.touch, a->seen.front().touch);
    // Locations in the view's coordinates, past its edge; times from the clock.
    EXPECT_EQ(a->seen.back().location, (Point{150, 50}));
    EXPECT_DOUBLE_EQ(a->seen.front().time, start);
    EXPECT_NEAR(a->seen.back().time, start + 0.5, 1e-9);
    EXPECT_EQ(window()->activeTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, TouchesThatNoViewHandlesClimbToTheViewController) {
    auto controller = std::make_shared<RecordingController>();
    window()->setRootViewController(controller);
    auto inner = View::create(Rect::make(0, 0, 50, 50));
    controller->view()->addSubview(inner);
    // The tap lands on inner, which does not override the touch methods, so it has to climb past
    // the controller's own view before the controller hears of it.
    tapAt(window(), {10, 10});
    EXPECT_EQ(controller->began, 1);
}

TEST_F(TouchDispatchTest, QuickTapsNearbyCountUp) {
    auto v = std::make_shared<RecordingView>(Rect::make(0, 0, 200, 200));
    window()->addSubview(v);
    tapAt(window(), {50, 50});
    tapAt(window(), {55, 52});
    // The third tap hits the same spot as the second, so only this pause can make its count start
    // again at 1.
    runFor(0.5);
    tapAt(window(), {55, 52});
    std::vector<int> counts;
    for (const auto& s : v->seen)
        if (s.what == "began")
            counts.push_back(s.tapCount);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

TEST_F(TouchDispatchTest, ASecondFingerReachesOnlyMultipleTouchViews) {
    auto v = std::make_shared<RecordingView>(Rect::make(0, 0, 200, 200));
    window()->addSubview(v);
    TouchInjector fingers(window());
    fingers.touchDown(1, {10, 10});
    fingers.touchDown(2, {20, 20});
    // Multiple touch is off by default, so only finger 1 was delivered.
    EXPECT_EQ(v->seen.size(), 1u);
    fingers.touchUp(2, {20, 20});
    fingers.touchUp(1, {10, 10});
    // Both fingers are up and the log is emptied before the mode changes, so the counts below
    // start from zero.
    v->seen.clear();
    v->setMultipleTouchEnabled(true);
    fingers.touchDown(1, {10, 10});
    fingers.touchDown(2, {20, 20});
    EXPECT_EQ(v->seen.size(), 2u);
    EXPECT_NE(v->seen[0].touch, v->seen[1].touch);
    // Unknown ids and repeated downs are ignored.
    fingers.touchDown(2, {30, 30});
    fingers.touchUp(9, {0, 0});
    EXPECT_EQ(v->seen.size(), 2u);
    // Both fingers are still down here, so there are touches left to cancel.
    window()->cancelAllTouches();
    EXPECT_EQ(v->seen.back().what, "cancelled");
    EXPECT_EQ(window()->activeTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, PanBeginsAfterTheHysteresisAndCancelsTheViewsTouches) {
    auto v = std::make_shared<RecordingView>(Rect::make(0, 0, 300, 300));
    window()->addSubview(v);
    std::vector<GestureRecognizer::State> states;
    Point translation;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer& r) {
        states.push_back(r.state());
        // Overwritten by each callback, so after the touch up it holds the value reported with the
        // ended state.
        translation = static_cast<PanGestureRecognizer&>(r).translationInView(v.get());
    });
    v->addGestureRecognizer(pan);
    TouchInjector fingers(window());
    fingers.touchDown(1, {100, 100});
    fingers.touchMove(1, {109, 100});
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(v->seen.back().what, "moved");
    // Ten points from the touch down, where nine were not enough: the pan begins with this move.
    fingers.touchMove(1, {110, 100});
    fingers.touchMove(1, {140, 110});
    fingers.touchUp(1, {140, 110});
    using S = GestureRecognizer::State;
    EXPECT_EQ(states, (std::vector<S>{S::began, S::changed, S::ended}));
    // Measured from the touch down at (100, 100), not from where the pan began: 140 - 100 = 40 and
    // 110 - 100 = 10.
    EXPECT_EQ(translation, (Point{40, 10}));
    // The view lost the touch when the pan began, and heard nothing more of it.
    EXPECT_EQ(v->seen.back().what, "cancelled");
    // After ending, the recognizer is back in its starting state, ready for another touch.
    EXPECT_EQ(pan->state(), S::possible);
}

TEST_F(TouchDispatchTest, LongPressBeginsAfterItsDurationUnlessTheFingerMoves) {
    auto v = std::make_shared<RecordingView>(Rect::make(0, 0, 300, 300));
    window()->addSubview(v);
    std::vector<GestureRecognizer::State> states;
    auto press =
        LongPressGestureRecognizer::create([&](GestureRecognizer& r) { states.push_back(r.state()); });
    v->addGestureRecognizer(press);
    TouchInjector fingers(window());
    fingers.touchDown(1, {100, 100});
    // The default duration is half a second: 0.499 is too short, and the further 0.001 completes
    // it.
    runFor(0.499);
    EXPECT_TRUE(states.empty());
    runFor(0.001);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], GestureRecognizer::State::began);
    EXPECT_EQ(v->seen.back().what, "cancelled");
    // The view has already lost this touch, but the recognizer still follows it and reports its
    // end.
    fingers.touchUp(1, {100, 100});
    EXPECT_EQ(states.back(), GestureRecognizer::State::ended);

    states.clear();
    fingers.touchDown(2, {100, 100});
    // Eleven points of movement make the press fail, so even a full second brings no callback and
    // the view keeps its touch to the end.
    fingers.touchMove(2, {100, 111});
    runFor(1);
    fingers.touchUp(2, {100, 111});
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(v->seen.back().what, "ended");
}

TEST_F(TouchDispatchTest, RecognizersOfAncestorsSeeTouchesOfSubviews) {
    auto parent = View::create(Rect::make(0, 0, 300, 300));
    auto child = std::make_shared<RecordingView>(Rect::make(0, 0, 100, 100));
    window()->addSubview(parent);
    parent->addSubview(child);
    int began = 0;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer& r) {
        if (r.state() == GestureRecognizer::State::began)
            ++began;
    });
    // With cancelling left on, the child's last entry would be "cancelled" once the pan began.
    pan->setCancelsTouchesInView(false);
    parent->addGestureRecognizer(pan);
    // The touch starts in the child, while the pan sits on the parent. Its 70 points are well past
    // the ten that start a pan.
    dragAlong(window(), {{10, 10}, {80, 10}}, 0.2);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(child->seen.back().what, "ended");
}

} // namespace
