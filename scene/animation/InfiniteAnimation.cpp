/*
 * A flag set by play tells the first frame 0 from later returns to it, which jump to
 * repeatFrameRestart_.
 */
#include "scene/animation/InfiniteAnimation.h"

void InfiniteAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    didStart_ = true;
    repeatCount_ = 0;
    SoundAnimation::play(view);
}

SoundEntry InfiniteAnimation::nextFramePath() {
    // With a restart of 5, a later pass begins at frame 5 instead of 0.
    if (currentFrame_ == 0 && !didStart_)
        currentFrame_ = repeatFrameRestart_;
    didStart_ = false;
    return frameAt(currentFrame_);
}
