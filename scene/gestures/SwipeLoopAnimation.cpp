/*
 * Repeats a segment of frames while the owner keeps asking, and plays sounds on alternate passes.
 * A request waits until the end frame is reached, then is used up and counted as one pass. That
 * count decides both whether a sound is due and which half of the sounds it comes from.
 */
#include "scene/gestures/SwipeLoopAnimation.h"

namespace {

constexpr int kFirstHalfPasses = 4;

} // namespace

std::shared_ptr<SwipeLoopAnimation> SwipeLoopAnimation::initWithFolder(const std::string& folder,
                                                                       const SoundList& sounds) {
    auto animation = SoundAnimation::initWithFolder<SwipeLoopAnimation>(folder, sounds);
    animation->setUpSwipeSounds();
    return animation;
}

void SwipeLoopAnimation::setUpSwipeSounds() {
    soundFrameStart_ = -1;
    repeatSoundStartFrame_ = -1;
    // The middle is rounded down: five sounds split into two and three. A single sound goes to the
    // second half, so the early passes are silent.
    const auto half = soundIDs_.begin() + static_cast<std::ptrdiff_t>(soundIDs_.size() / 2);
    firstHalfSounds_ = soundIDs_.size() < 2
                           ? nullptr
                           : PermutationGenerator<SoundEntry>::create(std::vector<SoundEntry>(soundIDs_.begin(), half));
    secondHalfSounds_ = PermutationGenerator<SoundEntry>::create(std::vector<SoundEntry>(half, soundIDs_.end()));
}

void SwipeLoopAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    swipeCount_ = 0;
    SoundAnimation::play(view);
}

bool SwipeLoopAnimation::loopIfAsked() {
    // The test is "at or past the end", so a late request still jumps back on the next step.
    if (!shouldLoop_ || currentFrame_ < loopEndFrame_)
        return false;
    shouldLoop_ = false;
    currentFrame_ = loopStartFrame_;
    ++swipeCount_;
    return true;
}

SoundEntry SwipeLoopAnimation::nextFramePath() {
    loopIfAsked();
    // The loop check has already run, so a jump to loopStartFrame can sound in this same step.
    if (swipeCount_ % 2 == 0 && currentFrame_ == repeatSoundStartFrame_)
        playSound();
    return frameAt(currentFrame_);
}

void SwipeLoopAnimation::playSound() {
    if (!soundFilenames_)
        return;
    // The count starts at 0, so passes 0 and 2 draw from the first half, and pass 4 is the first
    // to use the second.
    const auto& half = swipeCount_ < kFirstHalfPasses ? firstHalfSounds_ : secondHalfSounds_;
    if (half)
        audioQueuePlayFile(half->nextObject().value_or(std::nullopt));
}

void SwipeLoopAnimation::checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) {
    // Dropping the pending request lets the frames run on past the segment's end when a different
    // animation is involved.
    if (other.get() != this)
        shouldLoop_ = false;
}
