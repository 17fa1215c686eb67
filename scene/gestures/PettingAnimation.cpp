/*
 * Adds a smile and segment sounds to the swipe loop. Each step first filters the loop request,
 * then loops if it is still set, then picks the image and plays a sound at the marked frames. The
 * order matters, because looping changes both the frame and the smile used by the later steps.
 */
#include "scene/gestures/PettingAnimation.h"

std::shared_ptr<PettingAnimation> PettingAnimation::initWithFolder(const std::string& folder,
                                                                   const SoundList& startSounds,
                                                                   const SoundList& repeatSounds,
                                                                   const SoundList& endSounds) {
    auto animation = SoundAnimation::initWithFolder<PettingAnimation>(folder, startSounds);
    // The template initialiser goes past SwipeLoopAnimation's own, so the sound halves must be set
    // up here.
    animation->setUpSwipeSounds();
    animation->repeatedSounds_ = soundPathList(repeatSounds);
    animation->afterRepeatSounds_ = soundPathList(endSounds);
    return animation;
}

void PettingAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    smileMode_ = false;
    SwipeLoopAnimation::play(view);
}

SoundEntry PettingAnimation::nextFramePath() {
    // With loopStartFrame 20, requests are cleared on frames 21 to 29; frame 20 itself keeps one.
    if (currentFrame_ > loopStartFrame_ && currentFrame_ < loopStartFrame_ + kLoopRequestDeadFrames)
        shouldLoop_ = false;
    if (loopIfAsked())
        smileMode_ = !smileMode_;
    SoundEntry path;
    // Frame 27 takes smile entry 2; frames before 25 or beyond the list fall back to the normal
    // images.
    const int smileIndex = currentFrame_ - kSmileFirstFrame;
    if (smileMode_ && smileIndex >= 0 && smileIndex < static_cast<int>(imagesSimileRepeat_.size()))
        path = imagesSimileRepeat_[static_cast<std::size_t>(smileIndex)];
    else
        path = frameAt(currentFrame_);
    if (currentFrame_ == repeateSoundFrameStart_ || currentFrame_ == endedSoundFrameStart_)
        playSound();
    return path;
}

void PettingAnimation::playSound() {
    playSegmentSound(repeatedSounds_, repeateSoundFrameStart_, afterRepeatSounds_, endedSoundFrameStart_);
}
