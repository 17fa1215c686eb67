/*
 * Chooses at each play between intro and loop: play() compares the current frame with the loop's
 * start and leaves a flag, which the next nextFramePath() uses up by jumping to that start.
 */
#include "minigames/toilet/RepeatedAnimationWithIntro.h"

void RepeatedAnimationWithIntro::resetCurrentFrame() { currentFrame_ = skipIntro_ ? repeatStartFrame_.load() : 0; }

void RepeatedAnimationWithIntro::play(const std::shared_ptr<AnimationImageTarget>& view) {
    const int start = repeatStartFrame_;
    // With a start of 10, frame 10 itself counts as inside the loop only in repeatStartFrameMode.
    isRepeatedAnimation_ = currentFrame_ < imageCount() &&
                           (repeatStartFrameMode_ ? currentFrame_ >= start : currentFrame_ > start);
    CoordinatedAnimation::play(view);
}

SoundEntry RepeatedAnimationWithIntro::nextFramePath() {
    if (isRepeatedAnimation_) {
        currentFrame_ = repeatStartFrame_;
        isRepeatedAnimation_ = false;
    }
    return CoordinatedAnimation::nextFramePath();
}

void RepeatedAnimationWithIntro::checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) {
    if (other && other.get() != this)
        resetCurrentFrame();
}
