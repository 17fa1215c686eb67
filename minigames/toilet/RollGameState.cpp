/*
 * Advances one game frame by frame from a pull speed. Speed becomes paper pulled, the pulled
 * length decides when the strip drops, and the clock is then judged against that length. The
 * thickness is worked out last, so the cap's turn uses the value of the frame before.
 */
#include "minigames/toilet/RollGameState.h"

#include <algorithm>

RollGameState::RollGameState(bool tablet, bool childMode)
    : paperRollLength_(tablet ? kTabletRollLength : kPhoneRollLength), pointsPerUnit_(tablet ? 120.0f : 60.0f) {
    if (childMode)
        paperRollLength_ /= 2;
    restart();
}

void RollGameState::restart() {
    paperRollHeight_ = 1.0f;
    draggedPaper_ = dragged_ = velocity_ = move_ = fallDownPosition_ = 0;
    // A negative value marks the strip as still attached; step() tests the sign.
    fallDownVelocity_ = -1.0f;
    maxRollingTime_ = kMaxRollingTime;
    startRolling_ = false;
    paperUnrolledInTime_ = paperNotUnrolledInTime_ = false;
    counterTimeLeft_ = timeLeft_ = kMaxRollingTime;
    currentRotation_ = 0;
}

void RollGameState::setVelocity(float velocity, double now) {
    if (velocity > 0 && !startRolling_) {
        startRolling_ = true;
        startRollingTime_ = now;
    }
    velocity_ = std::max(0.0f, velocity);
}

float RollGameState::decelerationAt(float velocity) {
    // The limits are exclusive, so exactly 4000 slows by 20000. At 60 frames a second the boost of
    // 800 loses 100 a frame and ends after eight.
    if (velocity > 4000)
        return 70000;
    if (velocity > 2000)
        return 20000;
    return 6000;
}

void RollGameState::step(double dt, double now) {
    const auto t = static_cast<float>(dt);
    velocity_ = std::max(0.0f, velocity_ - decelerationAt(velocity_) * t);
    move_ = velocity_ * t;
    draggedPaper_ = std::max(0.0f, draggedPaper_ + pixelToMeters(move_));
    // The cap turns faster as the roll thins, by last frame's thickness.
    currentRotation_ = draggedPaper_ * (2 - paperRollHeight_) * 90;

    const auto length = static_cast<float>(paperRollLength_);
    dragged_ = draggedPaper_;
    if (dragged_ >= length) {
        dragged_ = length;
        // The sign test lets this happen once per game, so the drop keeps the speed the roll had
        // when it ran empty.
        if (fallDownVelocity_ < 0)
            fallDownVelocity_ = std::max(velocity_, kMinimumFallVelocity);
    }
    if (fallDownVelocity_ > 0)
        fallDownPosition_ += fallDownVelocity_ * t + 4.905f * t * t;
    if (fallDownPosition_ > 0)
        dragged_ = length;

    if (startRolling_ && !paperUnrolledInTime_ && !paperNotUnrolledInTime_) {
        timeLeft_ = std::max(0.0f, maxRollingTime_ - static_cast<float>(now - startRollingTime_));
        counterTimeLeft_ = timeLeft_;
        // The exact comparison holds because dragged_ was assigned length itself above. If the
        // roll empties in the frame where the time reaches 0, the game counts as not unrolled in
        // time.
        if (timeLeft_ > 0 && dragged_ == length)
            paperUnrolledInTime_ = true;
        else if (timeLeft_ == 0)
            paperNotUnrolledInTime_ = true;
    }
    // Runs from 1 for a full roll to 0.4 for an empty one; half pulled gives 0.7.
    paperRollHeight_ = ((length - dragged_) / length) * 0.6f + 0.4f;
}
