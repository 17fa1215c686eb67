/*
 * Moves the owner's view along with the frames: each step hands the frame's rectangle to the
 * delegate, then lets the base class supply the frame.
 */
#include "scene/animation/CoordinatedAnimation.h"

#include "scene/animation/SoundAnimationDelegate.h"
#include "scene/animation/SubAnimFrameCoords.h"

std::vector<std::string> CoordinatedAnimation::getImagesFromFolder(const std::string& folder,
                                                                   const std::string& appId) {
    return getImagesFromFolderAndImageType(folder, "png", appId);
}

SoundEntry CoordinatedAnimation::nextFramePath() {
    // Looked up before the base call, so the rectangle belongs to the frame index as it stood on
    // entry.
    const auto rect = CoordinatedFrameCoords::sharedCoords()->getCoordsForAnim(imagesFolderName_, currentFrame_);
    if (auto owner = delegate())
        owner->updateFrame(rect);
    return SoundAnimation::nextFramePath();
}
