#pragma once

// InfiniteRepeatedAnimation: a random repeated animation whose segment repeats until the owner
// sets stopLooping (the shower and hair-dryer loops, while the finger stays down). The pass under
// way is never cut: the end part follows when it is complete. doOneMore with stopLooping adds
// exactly one more pass; skipLoop jumps to the segment's end at the next step.

#include "scene/animation/RandomRepeatedAnimation.h"

class InfiniteRepeatedAnimation : public RandomRepeatedAnimation {
public:
    static std::shared_ptr<InfiniteRepeatedAnimation> animationWithFolder(const std::string& folder,
                                                                          const SoundList& startSounds,
                                                                          const SoundList& repeatSounds,
                                                                          const SoundList& endSounds) {
        return RandomRepeatedAnimation::initWithFolder<InfiniteRepeatedAnimation>(folder, startSounds, repeatSounds,
                                                                                  endSounds);
    }
    static std::shared_ptr<InfiniteRepeatedAnimation> animationWithFolder(const std::string& folder, int fromFrame,
                                                                          int toFrame, const SoundList& sounds) {
        return SoundAnimation::initWithFolder<InfiniteRepeatedAnimation>(folder, fromFrame, toFrame, sounds);
    }

    using RandomRepeatedAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    SoundEntry nextFramePath() override;

    bool stopLooping() const { return stopLooping_; }
    void setStopLooping(bool stop) { stopLooping_ = stop; }
    bool skipLoop() const { return skipLoop_; }
    void setSkipLoop(bool skip) { skipLoop_ = skip; }
    bool doOneMore() const { return doOneMore_; }
    void setDoOneMore(bool oneMore) { doOneMore_ = oneMore; }

    std::string className() const override { return "InfiniteRepeatedAnimation"; }

private:
    bool stopLooping_ = false;
    bool skipLoop_ = false;
    bool doOneMore_ = false;
};
