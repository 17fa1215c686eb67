#pragma once

// InfiniteAnimation: endless; the first pass plays from the start, every later pass from
// repeatFrameRestart. Made with the base initialisers (SoundAnimation::initWithFolder<InfiniteAnimation>).

#include "scene/animation/SoundAnimation.h"

class InfiniteAnimation : public SoundAnimation {
public:
    using SoundAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    SoundEntry nextFramePath() override;

    int repeatFrameRestart() const { return repeatFrameRestart_; }
    void setRepeatFrameRestart(int frame) { repeatFrameRestart_ = frame; }

    std::string className() const override { return "InfiniteAnimation"; }

private:
    int repeatFrameRestart_ = 0;
    bool didStart_ = false;
};
