/*
 * Picks one frame per step for a brushing loop whose direction is set from outside. While the
 * current mode equals the target, a step advances a cyclic index within that mode's range. When
 * they differ, the step shows a frame from the transition table and adopts the target at once. The
 * ranges share one index, so the position in the cycle carries over a change of direction.
 */
#include "scene/gestures/ToothbrushAnimation.h"

namespace {

constexpr int kModes = 5;
constexpr int kMid = 0; // the middle range's first frame: left-right and up-down pass through it
constexpr int kNone = -1;

// Rows: from; columns: to (middle, left, right, up, down).
constexpr int kTransitions[kModes][kModes] = {
    {kNone, 36, 35, 38, 40},
    {36, kNone, kMid, 37, 41},
    {35, kMid, kNone, 39, 42},
    {38, 37, 39, kNone, kMid},
    {40, 41, 42, kMid, kNone},
};

} // namespace

ToothbrushAnimation::ToothbrushAnimation()
    : rangeLeft_{8, 4}, rangeMiddle_{0, 4}, rangeRight_{4, 4}, rangeUp_{12, 4}, rangeDown_{16, 4} {}

std::shared_ptr<ToothbrushAnimation> ToothbrushAnimation::animationWithFolder(const std::string& folder,
                                                                             const SoundList& sounds) {
    auto animation = SoundAnimation::initWithFolder<ToothbrushAnimation>(folder, sounds);
    animation->extendAnimationAtEndWithLastFrames(1, 1);
    return animation;
}

std::optional<int> ToothbrushAnimation::transitionFrame(int fromMode, int toMode) {
    if (fromMode < 0 || fromMode >= kModes || toMode < 0 || toMode >= kModes)
        return std::nullopt;
    const int frame = kTransitions[fromMode][toMode];
    return frame == kNone ? std::nullopt : std::optional<int>(frame);
}

const ToothbrushAnimation::Range& ToothbrushAnimation::rangeFor(int mode) const {
    switch (mode) {
    case kMiddle:
        return rangeMiddle_;
    case kRight:
        return rangeRight_;
    case kUp:
        return rangeUp_;
    case kDown:
        return rangeDown_;
    default:
        return rangeLeft_;
    }
}

void ToothbrushAnimation::resetCurrentFrame() {
    if (continueAnimationOnResume_) {
        playSound(); // the brushing sound starts again; mode and frame stay
        return;
    }
    currentMode_ = kMiddle;
    targetMode_ = kMiddle;
    animFrameIndex_ = 0;
    currentFrame_ = animationStartFrame_;
}

SoundEntry ToothbrushAnimation::nextFramePath() {
    if (currentMode_ == targetMode_) {
        const Range& range = rangeFor(currentMode_);
        // The index advances before it is used, so the first step after a full reset shows frame
        // 1. In the left range, index 3 wraps to (3 + 1) % 4 = 0, which is frame 8.
        animFrameIndex_ = (animFrameIndex_ + 1) % static_cast<int>(range.length);
        currentFrame_ = static_cast<int>(range.location) + animFrameIndex_;
    } else {
        if (auto frame = transitionFrame(currentMode_, targetMode_))
            currentFrame_ = *frame;
        // Going from middle at index 2 to left shows frame 36, then 8 + 3 = 11. A target outside
        // the table has no transition frame: the old frame is repeated once, then rangeFor falls
        // back to the left range.
        currentMode_ = targetMode_;
    }
    return frameAt(currentFrame_);
}
