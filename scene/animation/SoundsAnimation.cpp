/*
 * Keeps a map from frame index to sounds and plays from it as frames are fetched. An entry holds
 * either a plain path list, picked from at random, or a permutation generator that remembers its
 * place between plays; playback looks up the entry and branches on which one it finds.
 */
#include "scene/animation/SoundsAnimation.h"

std::shared_ptr<SoundsAnimation> SoundsAnimation::initWithFolder(const std::string& folder) {
    // A sound list holding only the null marker: the base list is set but plays nothing.
    auto animation = SoundAnimation::initWithFolder<SoundsAnimation>(folder, SoundList{{std::nullopt}});
    animation->soundFrameStart_ = -1;
    return animation;
}

void SoundsAnimation::setSoundsForFrame(int index, const SoundList& soundNames, bool usePermutations) {
    auto paths = soundPathList(soundNames);
    if (paths.empty()) {
        soundsByFrame_.erase(index);
        return;
    }
    if (usePermutations)
        soundsByFrame_[index] = PermutationGenerator<SoundEntry>::create(std::move(paths));
    else
        soundsByFrame_[index] = std::move(paths);
}

void SoundsAnimation::playSoundForFrame(int index) {
    auto found = soundsByFrame_.find(index);
    if (found == soundsByFrame_.end())
        return;
    if (auto* list = std::get_if<std::vector<SoundEntry>>(&found->second)) {
        playRandomSound(*list);
        return;
    }
    const auto& generator = std::get<std::shared_ptr<PermutationGenerator<SoundEntry>>>(found->second);
    // nextObject() may yield no entry, and an entry may itself be null; value_or folds both into
    // one null entry for the audio queue.
    audioQueuePlayFile(generator->nextObject().value_or(std::nullopt));
}

SoundEntry SoundsAnimation::nextFramePath() {
    auto path = frameAt(currentFrame_);
    playSound();
    return path;
}
