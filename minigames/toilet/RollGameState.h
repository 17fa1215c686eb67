#pragma once

// RollGameState: one game of the paper roll without its drawing: the paper on the roll, the
// 30-second clock, the pull speed, the strip that drops once the roll is empty, and the two
// result flags. step() is one frame: decelerate, move, turn the cap, cap the pulled length, drop
// the loose strip, run the clock, thin the roll.
//
// Main thread only; a value type, copied freely by tests.

namespace platform {
class Clock;
}

class RollGameState {
public:
    static constexpr int kPhoneRollLength = 170;
    static constexpr int kTabletRollLength = 140;
    static constexpr float kMaxRollingTime = 30.0f;
    static constexpr float kInitialBoost = 800.0f;
    static constexpr float kMinimumFallVelocity = 70.0f;

    // Roll length and points per roll unit by device family; child mode halves the length.
    RollGameState(bool tablet, bool childMode);

    // A fresh game: full roll, no speed, clock stopped, no result.
    void restart();
    // A short run-out that starts no clock.
    void initialBoost() { velocity_ = kInitialBoost; }
    // The first positive speed of a game starts the clock at `now`.
    void setVelocity(float velocity, double now);
    // One frame of dt seconds at clock time `now`.
    void step(double dt, double now);

    float pixelToMeters(float points) const { return points / pointsPerUnit_; }
    float getRemainingLength() const { return static_cast<float>(paperRollLength_) - dragged_; }

    int paperRollLength() const { return paperRollLength_; }
    float velocity() const { return velocity_; }
    float move() const { return move_; }
    float draggedPaper() const { return draggedPaper_; }
    float dragged() const { return dragged_; }
    float paperRollHeight() const { return paperRollHeight_; }
    float currentRotation() const { return currentRotation_; }
    float fallDownVelocity() const { return fallDownVelocity_; }
    float fallDownPosition() const { return fallDownPosition_; }
    bool startRolling() const { return startRolling_; }
    double startRollingTime() const { return startRollingTime_; }
    float timeLeft() const { return timeLeft_; }
    float counterTimeLeft() const { return counterTimeLeft_; }
    bool paperUnrolledInTime() const { return paperUnrolledInTime_; }
    bool paperNotUnrolledInTime() const { return paperNotUnrolledInTime_; }

    // Points per second lost per second at this speed.
    static float decelerationAt(float velocity);

private:
    int paperRollLength_;
    float pointsPerUnit_;
    float maxRollingTime_ = kMaxRollingTime;
    float velocity_ = 0;
    float move_ = 0;
    float draggedPaper_ = 0;
    float dragged_ = 0;
    float paperRollHeight_ = 1.0f;
    float currentRotation_ = 0;
    float fallDownVelocity_ = -1.0f;
    float fallDownPosition_ = 0;
    bool startRolling_ = false;
    double startRollingTime_ = 0;
    float timeLeft_ = kMaxRollingTime;
    float counterTimeLeft_ = kMaxRollingTime;
    bool paperUnrolledInTime_ = false;
    bool paperNotUnrolledInTime_ = false;
};
