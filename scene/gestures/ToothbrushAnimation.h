#pragma once

// ToothbrushAnimation: follows the brushing direction. It cycles inside the 4-frame range of its
// mode (0 middle, 1 left, 2 right, 3 up, 4 down); when the owner sets another targetMode, one
// transition frame (35..42, or the middle frame) leads into the new range. It never runs out of
// steps: it plays until the owner pauses or freezes it. Its folder holds at least 43 frames; a
// shorter one ends the animation at the first frame it lacks.

#include "scene/animation/SoundAnimation.h"

#include <array>

class ToothbrushAnimation : public SoundAnimation {
public:
    enum Mode : int { kMiddle = 0, kLeft = 1, kRight = 2, kUp = 3, kDown = 4 };
    struct Range {
        unsigned location = 0;
        unsigned length = 0;
    };

    ToothbrushAnimation();
    static std::shared_ptr<ToothbrushAnimation> init() { return std::make_shared<ToothbrushAnimation>(); }
    // The folder's frames with its last frame once more.
    static std::shared_ptr<ToothbrushAnimation> animationWithFolder(const std::string& folder, const SoundList& sounds);

    // The transition frame from one mode to another; nothing for the same mode or a mode outside 0..4.
    static std::optional<int> transitionFrame(int fromMode, int toMode);

    void resetCurrentFrame() override;
    SoundEntry nextFramePath() override;

    int targetMode() const { return targetMode_; }
    void setTargetMode(int mode) { targetMode_ = mode; }
    int currentMode() const { return currentMode_; }
    bool continueAnimationOnResume() const { return continueAnimationOnResume_; }
    void setContinueAnimationOnResume(bool c) { continueAnimationOnResume_ = c; }

    std::string className() const override { return "ToothbrushAnimation"; }

private:
    const Range& rangeFor(int mode) const;

    int currentMode_ = kMiddle;
    int targetMode_ = kMiddle;
    int animFrameIndex_ = 0;
    Range rangeLeft_;
    Range rangeMiddle_;
    Range rangeRight_;
    Range rangeUp_;
    Range rangeDown_;
    bool continueAnimationOnResume_ = false;
};
