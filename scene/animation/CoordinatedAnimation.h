#pragma once

// CoordinatedAnimation: before each frame step the owner gets the frame's rectangle from the
// shared CoordinatedFrameCoords (updateFrame, with nothing for a frame without a line) and moves
// its view there. Its frames are always PNG files.

#include "scene/animation/SoundAnimation.h"

class CoordinatedAnimation : public SoundAnimation {
public:
    static std::shared_ptr<CoordinatedAnimation> animationWithFolder(const std::string& folder,
                                                                     const SoundList& sounds) {
        return SoundAnimation::initWithFolder<CoordinatedAnimation>(folder, sounds);
    }

    std::vector<std::string> getImagesFromFolder(const std::string& folder, const std::string& appId = {}) override;
    SoundEntry nextFramePath() override;

    std::string className() const override { return "CoordinatedAnimation"; }
};
