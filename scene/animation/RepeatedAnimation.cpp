/*
 * Serves the owner's requests to jump back, each used up by one jump, and picks the sound for the
 * frame reached.
 */
#include "scene/animation/RepeatedAnimation.h"

std::shared_ptr<RepeatedAnimation> RepeatedAnimation::initWithFolder(const std::string& folder,
                                                                     const SoundList& sounds) {
    auto animation = SoundAnimation::initWithFolder<RepeatedAnimation>(folder, sounds);
    animation->soundFrameStart_ = -1;
    return animation;
}

void RepeatedAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    // Requests left from an earlier run are dropped, so the owner must ask again after play.
    repeatAgain_ = false;
    repeatAgainAfterEndFrame_ = false;
    const bool insideList = currentFrame_ < imageCount();
    // With repeatStartFrame_ 10, a run stopped at frame 10 counts as inside the repeat only in
    // start-frame mode; otherwise it must have reached 11.
    isRepeatedAnimation_ = insideList && (repeatStartFrameMode_ ? currentFrame_ >= repeatStartFrame_
                                                                : currentFrame_ > repeatStartFrame_);
    SoundAnimation::play(view);
}

SoundEntry RepeatedAnimation::nextFramePath() {
    if (isRepeatedAnimation_ || repeatAgain_) {
        currentFrame_ = repeatStartFrame_;
        isRepeatedAnimation_ = false;
        repeatAgain_ = false;
    }
    if (repeatAgainAfterEndFrame_ && currentFrame_ > repeatEndFrame_) {
        currentFrame_ = repeatStartFrame_;
        repeatAgainAfterEndFrame_ = false;
    }
    // Tested after the jumps, and at most one sound starts per step, the repeat sound first.
    if (currentFrame_ == repeatSoundStartFrame_)
        SoundAnimation::playSound();
    else if (currentFrame_ == beforeRepeatSoundStart_)
        audioQueuePlayFile(beforeRepeatSoundPath_);
    else if (currentFrame_ == afterRepeatSoundStart_)
        audioQueuePlayFile(afterRepeatSoundPath_);
    return frameAt(currentFrame_);
}

void RepeatedAnimation::checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) {
    // The animation being played keeps its position, which play needs to resume the repeat.
    if (other.get() != this)
        resetCurrentFrame();
}
