/*
 * Builds an animation from explicit file names instead of a folder listing, filling the inherited
 * image and sound lists directly.
 */
#include "scene/gestures/UpgradeSoundAnimation.h"

std::shared_ptr<UpgradeSoundAnimation> UpgradeSoundAnimation::initWithFrames(const std::vector<std::string>& frameNames,
                                                                             const SoundList& soundNames) {
    auto animation = std::make_shared<UpgradeSoundAnimation>();
    const std::string folder = getAnimationsFolderFullPath(); // ends in a slash
    // Frames play from this list in the given order; names are joined without checking that the
    // files exist.
    for (const auto& name : frameNames)
        animation->images_.push_back(folder + name);
    animation->soundFilenames_ = soundNames;
    animation->soundIDs_ = soundPathList(soundNames);
    animation->imagesFolderName_ = "upgrade";
    return animation;
}
