/*
 * Steers the frame index at each step: a skip is applied first, then the index loops back or runs
 * on into the end part.
 */
#include "scene/animation/InfiniteRepeatedAnimation.h"

void InfiniteRepeatedAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    // Flags set before play are lost here, so the owner sets them afterwards.
    stopLooping_ = false;
    skipLoop_ = false;
    doOneMore_ = false;
    RandomRepeatedAnimation::play(view);
}

SoundEntry InfiniteRepeatedAnimation::nextFramePath() {
    if (skipLoop_) {
        // The end frame itself still shows, as the test below is strictly greater: with a segment
        // of 4 to 9, a skip gives 9, and only 10 loops back to 4.
        currentFrame_ = repeatEndFrame_;
        skipLoop_ = false;
    }
    if (currentFrame_ > repeatEndFrame_) {
        if (!stopLooping_ || doOneMore_) {
            doOneMore_ = false;
            currentFrame_ = repeatStartFrame_;
        }
    }
    playEdgeSound();
    return frameAt(currentFrame_);
}
