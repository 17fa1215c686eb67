/*
 * Asks the delegate at each step whether its sound still plays and loops, runs on or ends by the
 * answer. The end is recognised only after the sound has been reported playing at least once.
 */
#include "scene/animation/RepeatedAnimationUntillSoundEnds.h"

#include "scene/animation/SoundAnimationDelegate.h"

std::shared_ptr<RepeatedAnimationUntillSoundEnds> RepeatedAnimationUntillSoundEnds::initWithFolder(
    const std::string& folder, const SoundList& sounds, const SoundList& endSounds) {
    auto animation = SoundAnimation::initWithFolder<RepeatedAnimationUntillSoundEnds>(folder, sounds);
    animation->afterRepeatSounds_ = soundPathList(endSounds);
    return animation;
}

void RepeatedAnimationUntillSoundEnds::play(const std::shared_ptr<AnimationImageTarget>& view) {
    isRepeatedAnimation_ = currentFrame_ < imageCount() && currentFrame_ > repeatStartFrame_;
    didStartPlayingAudio_ = false;
    // Stays 0 while looping and becomes 1 once the sound has ended.
    repeatCount_ = 0;
    SoundAnimation::play(view);
}

SoundEntry RepeatedAnimationUntillSoundEnds::nextFramePath() {
    if (isRepeatedAnimation_) {
        currentFrame_ = repeatStartFrame_;
        isRepeatedAnimation_ = false;
    }
    bool playing = false;
    if (auto owner = delegate()) {
        // No delegate or no answer counts as not playing.
        playing = owner->animationIsAudioPlaying().value_or(false);
        if (playing)
            owner->animationIsAudioFinishingStage(); // asked as it always was; no rule depends on it
    }
    if (playing)
        didStartPlayingAudio_ = true;
    // Tried again on each pass over this frame until the owner reports a playing sound.
    if (!didStartPlayingAudio_ && currentFrame_ == soundFrameStart_)
        playSound();
    if (!playing && didStartPlayingAudio_) {
        // The sound has ended: run on to the end, or end here.
        repeatCount_ = 1;
        if (!continueAnimationWhenSoundEnds_)
            return std::nullopt;
        // Has an effect only on a sound frame, so the end sound waits until the run reaches
        // loopEndFrame_.
        playSound();
        return frameAt(currentFrame_);
    }
    // The end frame is replaced, not shown: a loop from 3 to 7 stepping by one shows 3, 4, 5, 6,
    // 3.
    if (currentFrame_ == loopEndFrame_)
        currentFrame_ = loopStartFrame_;
    return frameAt(currentFrame_);
}

void RepeatedAnimationUntillSoundEnds::playSound() {
    if (currentFrame_ == soundFrameStart_)
        playRandomSound(soundIDs_);
    else if (currentFrame_ == loopEndFrame_)
        playRandomSound(afterRepeatSounds_);
}

void RepeatedAnimationUntillSoundEnds::checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) {
    if (other.get() != this)
        resetCurrentFrame();
}
