#pragma once

// UpgradeSoundAnimation: frames given by file name inside the device's animations folder; the
// folder name reported is "upgrade". Otherwise a plain SoundAnimation.

#include "scene/animation/SoundAnimation.h"

class UpgradeSoundAnimation : public SoundAnimation {
public:
    static std::shared_ptr<UpgradeSoundAnimation> initWithFrames(const std::vector<std::string>& frameNames,
                                                                 const SoundList& soundNames);
    static std::shared_ptr<UpgradeSoundAnimation> animationWithFrames(const std::vector<std::string>& frameNames,
                                                                      const SoundList& soundNames) {
        return initWithFrames(frameNames, soundNames);
    }

    std::string className() const override { return "UpgradeSoundAnimation"; }
};
