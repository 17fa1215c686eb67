#include "scene/gestures/FaceStretchAnimation.h"

#include <algorithm>

void FaceStretchAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    extremePos_ = 2;
    goToExtremePos_ = true;
    playoutAnimationFromExtremePos_ = false;
    isInExtremePos_ = false;
    didPlayExtremeSound_ = false;
    didPlayEndingSound_ = false;
    soundFrameStart_ = -1;
    SoundAnimation::play(view);
}

void FaceStretchAnimation::playSoundAt(int entry) {
    if (entry < static_cast<int>(soundIDs_.size()))
        audioQueuePlayFile(soundIDs_[static_cast<std::size_t>(entry)]);
}

SoundEntry FaceStretchAnimation::nextFramePath() {
    if (playoutAnimationFromExtremePos_ && currentFrame_ != 0) {
        if (!isInExtremePos_) {
            isInExtremePos_ = true;
            if (currentFrame_ <= 1) {
                // Released on the way out: the face first reaches the extreme pose.
                currentFrame_ = extremePos_;
                return frameAt(currentFrame_);
            }
            currentFrame_ = kFirstSnapBackFrame;
        }
        if (!didPlayEndingSound_) {
            didPlayEndingSound_ = true;
            playSoundAt(kSnapBackSound);
        }
        return frameAt(currentFrame_);
    }
    if (goToExtremePos_) {
        if (!didPlayExtremeSound_) {
            didPlayExtremeSound_ = true;
            playSoundAt(kStretchSound);
        }
        auto path = frameAt(currentFrame_);
        if (currentFrame_ >= extremePos_) {
            // Held: the step's advance brings the index back to the extreme frame.
            isInExtremePos_ = true;
            --currentFrame_;
        }
        return path;
    }
    if (playoutAnimationFromExtremePos_)
        return std::nullopt; // released at frame 0: nothing to snap back
    // Neither pulled nor released: relax one frame per step towards frame 0 and stay there.
    didPlayExtremeSound_ = false;
    isInExtremePos_ = false;
    const int frame = std::max(currentFrame_ - 1, 0);
    currentFrame_ = frame - 1; // the step's advance leaves the index on the frame taken
    return frameAt(frame);
}
