#pragma once

// TouchS: what the scenes remember of one finger, from touch-down until its tap or move is
// reported and the record is cleaned up. The record follows its platform touch weakly: a touch
// that has gone matches no record, so a later touch can never be mistaken for it.
//
// A new record has every field zero. Main thread.

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <vector>

namespace platform {
class Touch;
}

class TouchS : public platform::Object {
public:
    static std::shared_ptr<TouchS> create() { return std::make_shared<TouchS>(); }

    // Whether this record follows the touch.
    bool follows(const std::shared_ptr<platform::Touch>& touch) const;

    double startTime() const { return startTime_; }
    void setStartTime(double time) { startTime_ = time; }
    platform::Point startPoint() const { return startPoint_; }
    void setStartPoint(platform::Point point) { startPoint_ = point; }
    platform::Point lastPoint() const { return lastPoint_; }
    void setLastPoint(platform::Point point) { lastPoint_ = point; }
    bool removeFlag() const { return removeFlag_; }
    void setRemoveFlag(bool remove) { removeFlag_ = remove; }
    std::shared_ptr<platform::Touch> origTouch() const { return origTouch_.lock(); }
    void setOrigTouch(const std::shared_ptr<platform::Touch>& touch) { origTouch_ = touch; }
    bool didMove() const { return didMove_; }
    void setDidMove(bool moved) { didMove_ = moved; }
    bool resetStartPositionOnMove() const { return resetStartPositionOnMove_; }
    void setResetStartPositionOnMove(bool reset) { resetStartPositionOnMove_ = reset; }
    double lastFlick() const { return lastFlick_; }
    void setLastFlick(double flick) { lastFlick_ = flick; }
    platform::Point lastDirection() const { return lastDirection_; }
    void setLastDirection(platform::Point direction) { lastDirection_ = direction; }
    int touchType() const { return touchType_; }
    void setTouchType(int type) { touchType_ = type; }
    bool isAutoTouchUp() const { return isAutoTouchUp_; }
    void setIsAutoTouchUp(bool autoUp) { isAutoTouchUp_ = autoUp; }
    bool isTouchUp() const { return isTouchUp_; }
    void setIsTouchUp(bool up) { isTouchUp_ = up; }
    double prevMoveTimestamp() const { return prevMoveTimestamp_; }
    void setPrevMoveTimestamp(double time) { prevMoveTimestamp_ = time; }
    bool touchForwarded() const { return touchForwarded_; }
    void setTouchForwarded(bool forwarded) { touchForwarded_ = forwarded; }
    platform::Point lastDirectionStartPoint() const { return lastDirectionStartPoint_; }
    void setLastDirectionStartPoint(platform::Point point) { lastDirectionStartPoint_ = point; }

    std::string className() const override { return "TouchS"; }

    // Helpers both scene controllers track touches with.
    // The first record following the touch that is not flagged for removal; null when none.
    static std::shared_ptr<TouchS> recordFor(const std::vector<std::shared_ptr<TouchS>>& records,
                                             const std::shared_ptr<platform::Touch>& touch);
    // Removes the records flagged for removal.
    static void removeFlagged(std::vector<std::shared_ptr<TouchS>>& records);
    // (dx * dx + dy * dy) in single precision.
    static float distanceSquared(platform::Point a, platform::Point b);
    // A drag that plays an animation: every other step moves the start point to the finger
    // (false) instead of asking for the animation (true).
    bool takeAnimationStep(platform::Point currentPos);

private:
    double startTime_ = 0;
    platform::Point startPoint_;
    platform::Point lastPoint_;
    bool removeFlag_ = false;
    std::weak_ptr<platform::Touch> origTouch_;
    bool didMove_ = false;
    bool resetStartPositionOnMove_ = false;
    double lastFlick_ = 0;
    platform::Point lastDirection_;
    int touchType_ = 0;
    bool isAutoTouchUp_ = false;
    bool isTouchUp_ = false;
    double prevMoveTimestamp_ = 0;
    bool touchForwarded_ = false;
    platform::Point lastDirectionStartPoint_;
};
