#pragma once

// SoundsAnimation: a sound list per frame index; at each step the frame's list plays a random
// sound, or its shuffled cycle the next one.

#include "scene/animation/SoundAnimation.h"

#include <map>
#include <variant>

class SoundsAnimation : public SoundAnimation {
public:
    static std::shared_ptr<SoundsAnimation> initWithFolder(const std::string& folder);

    // Paths of the names under the index (a shuffled cycle with usePermutations); no names
    // removes the index's entry.
    void setSoundsForFrame(int index, const SoundList& soundNames, bool usePermutations);
    void playSoundForFrame(int index);

    SoundEntry nextFramePath() override;
    void playSound() override { playSoundForFrame(currentFrame_); }

    std::string className() const override { return "SoundsAnimation"; }

private:
    using FrameSounds = std::variant<std::vector<SoundEntry>, std::shared_ptr<PermutationGenerator<SoundEntry>>>;
    std::map<int, FrameSounds> soundsByFrame_;
};
