#pragma once

// FaceStretchAnimation: the face pulled by a finger. While the owner keeps goToExtremePos set it
// runs to the extreme frame (2) and holds it; when the owner sets playoutAnimationFromExtremePos
// (the finger is lifted) it snaps back through frames 3.. to the end; when pulling stops without a
// release it relaxes frame by frame to frame 0. Sound 0 is the stretch, sound 1 the snap-back; a
// sound the list lacks plays nothing. Made with the base initialisers
// (SoundAnimation::initWithFolder<FaceStretchAnimation>).

#include "scene/animation/SoundAnimation.h"

class FaceStretchAnimation : public SoundAnimation {
public:
    static constexpr int kStretchSound = 0;
    static constexpr int kSnapBackSound = 1;
    static constexpr int kFirstSnapBackFrame = 3;

    using SoundAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    SoundEntry nextFramePath() override;

    bool goToExtremePos() const { return goToExtremePos_; }
    void setGoToExtremePos(bool go) { goToExtremePos_ = go; }
    bool isInExtremePos() const { return isInExtremePos_; }
    void setIsInExtremePos(bool in) { isInExtremePos_ = in; }
    bool playoutAnimationFromExtremePos() const { return playoutAnimationFromExtremePos_; }
    void setPlayoutAnimationFromExtremePos(bool playout) { playoutAnimationFromExtremePos_ = playout; }

    std::string className() const override { return "FaceStretchAnimation"; }

private:
    void playSoundAt(int entry);

    int extremePos_ = 2;
    bool goToExtremePos_ = false;
    bool playoutAnimationFromExtremePos_ = false;
    bool isInExtremePos_ = false;
    bool didPlayExtremeSound_ = false;
    bool didPlayEndingSound_ = false;
};
