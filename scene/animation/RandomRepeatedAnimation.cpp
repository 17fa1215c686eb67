/*
 * Draws a fresh repeat count on each play, then sends the frame position back to the segment start
 * until that count is used up, playing edge sounds on the way.
 */
#include "scene/animation/RandomRepeatedAnimation.h"

#include "platform/core/Random.h"

#include <algorithm>

void RandomRepeatedAnimation::setUpSounds(const SoundList& repeatSounds, const SoundList& endSounds) {
    // -1 lies below the frame numbers, which count from 0.
    soundFrameStart_ = -1;
    repeatedSounds_ = soundPathList(repeatSounds);
    afterRepeatSounds_ = soundPathList(endSounds);
}

void RandomRepeatedAnimation::recalcRandomRepeats() {
    // A variable count below 1 would divide by zero: it is taken as 1 (no variation).
    const auto variable = static_cast<std::uint64_t>(std::max(variableRepeatCount_, 1));
    // The result counts jumps back, not passes, hence the -1: with minimum 2 and variable 3 it is
    // 1..3, so the segment plays 2 to 4 times.
    randomRepeatCount_ = static_cast<int>(platform::Random::shared().uniform(variable)) + minRepeatCount_ - 1;
}

void RandomRepeatedAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    recalcRandomRepeats();
    SoundAnimation::play(view);
}

void RandomRepeatedAnimation::playEdgeSound() {
    if (currentFrame_ == repeateSoundFrameStart_ || currentFrame_ == endedSoundFrameStart_)
        playSound();
}

SoundEntry RandomRepeatedAnimation::nextFramePath() {
    if (currentFrame_ > repeatEndFrame_ && randomRepeatCount_ > 0) {
        --randomRepeatCount_;
        currentFrame_ = repeatStartFrame_;
    }
    // Comes after the jump, so a sound placed on repeatStartFrame_ is heard again on each pass.
    playEdgeSound();
    return frameAt(currentFrame_);
}

bool RandomRepeatedAnimation::shouldPlayNextFrame(const SoundEntry& path) {
    if (!path)
        return false;
    return currentFrame_ < imageCount() || randomRepeatCount_ != 0;
}

void RandomRepeatedAnimation::playSound() {
    playSegmentSound(repeatedSounds_, repeateSoundFrameStart_, afterRepeatSounds_, endedSoundFrameStart_);
}
