#pragma once

// SwipeLoopAnimation: loops the segment loopStartFrame..loopEndFrame once more each time the
// owner sets shouldLoop (while the user keeps swiping). On even passes a sound plays at
// repeatSoundStartFrame: from the first half of the start sounds for the first four passes, from
// the second half after.

#include "scene/animation/SoundAnimation.h"

class SwipeLoopAnimation : public SoundAnimation {
public:
    static std::shared_ptr<SwipeLoopAnimation> initWithFolder(const std::string& folder, const SoundList& sounds);
    static std::shared_ptr<SwipeLoopAnimation> animationWithFolder(const std::string& folder, const SoundList& sounds) {
        return initWithFolder(folder, sounds);
    }
    static std::shared_ptr<SwipeLoopAnimation> animationWithFolderAndSound(const std::string& folder,
                                                                           const std::optional<std::string>& sound) {
        return initWithFolder(folder, sound ? SoundList{{*sound}} : SoundList{});
    }

    using SoundAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    SoundEntry nextFramePath() override;
    void playSound() override;
    void checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) override;

    int loopStartFrame() const { return loopStartFrame_; }
    void setLoopStartFrame(int frame) { loopStartFrame_ = frame; }
    int loopEndFrame() const { return loopEndFrame_; }
    void setLoopEndFrame(int frame) { loopEndFrame_ = frame; }
    bool shouldLoop() const { return shouldLoop_; }
    void setShouldLoop(bool loop) { shouldLoop_ = loop; }
    int repeatSoundStartFrame() const { return repeatSoundStartFrame_; }
    void setRepeatSoundStartFrame(int frame) { repeatSoundStartFrame_ = frame; }
    int swipeCount() const { return swipeCount_; }

    std::string className() const override { return "SwipeLoopAnimation"; }

protected:
    // Sets up the two halves of the start sounds; run by every initialiser of the family.
    void setUpSwipeSounds();
    // Back to loopStartFrame when a loop is asked for and the segment's end is reached.
    bool loopIfAsked();

    int loopStartFrame_ = 0;
    int loopEndFrame_ = 0;
    bool shouldLoop_ = false;
    int repeatSoundStartFrame_ = -1;
    int swipeCount_ = 0;
    std::shared_ptr<PermutationGenerator<SoundEntry>> firstHalfSounds_;
    std::shared_ptr<PermutationGenerator<SoundEntry>> secondHalfSounds_;
};
