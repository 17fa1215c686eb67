/*
 * Runs the rules of the roll game without a view. A caller sets a velocity in points per second,
 * then steps by a frame length and the new clock time; the step slows the velocity, moves the
 * paper and updates the time left. The first positive velocity starts 30 s of play: emptying the
 * roll within them wins, and the clock reaching 0 first loses. Time left follows the clock times
 * handed in, so a test can jump ahead with one short step.
 */
#include "minigames/toilet/RollGameState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDt = 1.0 / 30;

// Pulls `points` at 1000 points/s (one setVelocity each frame) from clock time `start`; answers
// the time after the last frame.
double pull(RollGameState& state, float points, double start) {
    double now = start;
    float pulled = 0;
    while (pulled < points) {
        const float speed = std::min(1000.0f, (points - pulled) / static_cast<float>(kDt));
        // A step takes the deceleration off before it moves the paper, so the loss is added first:
        // 1000 + 6000 / 30 = 1200 is set, 1000 is left and 33.3 points are moved. This holds while
        // both speeds lie in one deceleration band, as they do up to 1000.
        state.setVelocity(speed + RollGameState::decelerationAt(speed) * static_cast<float>(kDt), now);
        now += kDt;
        state.step(kDt, now);
        pulled += state.move();
    }
    return now;
}

TEST(RollStateTest, DecelerationBandsAndTheFling) {
    EXPECT_EQ(RollGameState::decelerationAt(4000.5f), 70000);
    EXPECT_EQ(RollGameState::decelerationAt(4000), 20000);
    EXPECT_EQ(RollGameState::decelerationAt(2000.5f), 20000);
    EXPECT_EQ(RollGameState::decelerationAt(2000), 6000);
    EXPECT_EQ(RollGameState::decelerationAt(0), 6000);

    // The frame rule at 1/30 s: a fling of 20000 points/s coasts 2926.7 points in 19 frames.
    RollGameState state(false, false);
    state.setVelocity(20000, 0);
    float points = 0;
    int frames = 0;
    // The 19 frames are 7 from 20000 down to 3666.7, 3 down to 1666.7 and 9 more to 0. The speeds
    // left after each step add up to 87800, and a thirtieth of that is 2926.7 points.
    while (state.velocity() > 0) {
        state.step(kDt, kDt * ++frames);
        points += state.move();
    }
    EXPECT_EQ(frames, 19);
    EXPECT_NEAR(points, 2926.7f, 0.5f);
    EXPECT_NEAR(state.draggedPaper(), points / 60, 0.01f);
}

TEST(RollStateTest, InitialBoostMovesWithoutStartingTheClock) {
    RollGameState state(false, false);
    state.initialBoost();
    for (int i = 1; i <= 10; ++i)
        state.step(kDt, 100 + i * kDt);
    EXPECT_NEAR(state.draggedPaper(), 0.667f, 0.001f);
    EXPECT_FALSE(state.startRolling());
    EXPECT_FLOAT_EQ(state.counterTimeLeft(), 30.0f);

    state.setVelocity(0, 200);
    EXPECT_FALSE(state.startRolling());
    state.setVelocity(10, 200);
    EXPECT_TRUE(state.startRolling());
    EXPECT_EQ(state.startRollingTime(), 200);
    state.setVelocity(10, 205); // only the first starts it
    EXPECT_EQ(state.startRollingTime(), 200);
}

TEST(RollStateTest, RollLengthsByDeviceAndChildMode) {
    const struct {
        bool tablet;
        bool child;
        int length;
        float points;
    } cases[] = {{false, false, 170, 10200}, {true, false, 140, 16800}, {false, true, 85, 5100}, {true, true, 70, 8400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        RollGameState state(c.tablet, c.child);
        EXPECT_EQ(state.paperRollLength(), c.length);
        double now = pull(state, c.points - 30, 0);
        EXPECT_FALSE(state.paperUnrolledInTime());
        EXPECT_GT(state.getRemainingLength(), 0);
        // Asks for 0.05 points more than the rest, so that rounding can't leave the roll just
        // short of empty.
        pull(state, 30.05f, now);
        EXPECT_TRUE(state.paperUnrolledInTime());
        EXPECT_FLOAT_EQ(state.getRemainingLength(), 0);
        EXPECT_FLOAT_EQ(state.paperRollHeight(), 0.4f);
    }
}

TEST(RollStateTest, TheClockDecidesTheResult) {
    // Emptied with 0.01 s left: success.
    RollGameState win(false, false);
    win.setVelocity(1, 0);
    win.step(kDt, 10);
    // One frame is enough: 400000 less 70000 / 30 is 397666.7 points/s, or about 13256 points in
    // 1/30 s against a roll of 10200.
    win.setVelocity(400000, 29.99 - kDt);
    win.step(kDt, 29.99);
    EXPECT_TRUE(win.paperUnrolledInTime());
    EXPECT_FALSE(win.paperNotUnrolledInTime());
    EXPECT_NEAR(win.counterTimeLeft(), 0.01f, 1e-4f);

    // The clock reaches 0 first: failure, and later pulls change neither flag nor the counter.
    RollGameState lose(false, false);
    lose.setVelocity(500, 0);
    lose.step(kDt, 15);
    EXPECT_NEAR(lose.counterTimeLeft(), 15, 1e-4);
    lose.step(kDt, 30.0);
    EXPECT_TRUE(lose.paperNotUnrolledInTime());
    EXPECT_EQ(lose.counterTimeLeft(), 0);
    lose.setVelocity(400000, 31);
    lose.step(kDt, 31);
    lose.step(kDt, 32);
    EXPECT_TRUE(lose.paperNotUnrolledInTime());
    EXPECT_FALSE(lose.paperUnrolledInTime());
    EXPECT_EQ(lose.counterTimeLeft(), 0);
}

TEST(RollStateTest, TheEmptiedStripDropsAndTheCapTurnsByLastThickness) {
    RollGameState state(false, false);
    state.setVelocity(1000, 0);
    // 1000 less 200 leaves 800 points/s, so 26.67 points or 0.444 units are pulled and the cap
    // turns by 0.444 * 1 * 90 = 40.
    state.step(kDt, kDt);
    // Rotation uses the thickness before this frame: 1.0 on the first frame.
    EXPECT_FLOAT_EQ(state.currentRotation(), state.draggedPaper() * (2 - 1.0f) * 90);
    const float height = state.paperRollHeight();
    EXPECT_LT(height, 1.0f);
    state.setVelocity(1000, kDt);
    state.step(kDt, 2 * kDt);
    EXPECT_FLOAT_EQ(state.currentRotation(), state.draggedPaper() * (2 - height) * 90);

    // The two frames above pulled about 53 points, so another 10200 go past the end and the strip
    // is already dropping when this returns.
    double now = pull(state, 10200, 2 * kDt);
    ASSERT_GT(state.fallDownVelocity(), 0);
    EXPECT_GE(state.fallDownVelocity(), 70);
    for (int i = 0; i < 20; ++i) {
        const float before = state.fallDownPosition();
        now += kDt;
        state.step(kDt, now);
        // A frame adds at least 70 / 30 + 4.905 / 900 = 2.339, from the least speed of 70 and half
        // of 9.81 times the time squared; 1e-4 allows for rounding.
        EXPECT_GE(state.fallDownPosition() - before, 70 * kDt + 4.905 * kDt * kDt - 1e-4);
        EXPECT_FLOAT_EQ(state.dragged(), 170);
    }
}

TEST(RollStateTest, RestartBeginsAFreshGame) {
    RollGameState state(false, false);
    pull(state, 10300, 0);
    ASSERT_TRUE(state.paperUnrolledInTime());
    state.restart();
    EXPECT_EQ(state.velocity(), 0);
    EXPECT_EQ(state.draggedPaper(), 0);
    EXPECT_EQ(state.dragged(), 0);
    // A fresh state holds -1 and not 0; once the strip drops, the value is at least 70.
    EXPECT_EQ(state.fallDownVelocity(), -1);
    EXPECT_EQ(state.fallDownPosition(), 0);
    EXPECT_EQ(state.paperRollHeight(), 1);
    EXPECT_FALSE(state.startRolling());
    EXPECT_FALSE(state.paperUnrolledInTime());
    EXPECT_FALSE(state.paperNotUnrolledInTime());
    EXPECT_EQ(state.counterTimeLeft(), 30);
}

} // namespace
