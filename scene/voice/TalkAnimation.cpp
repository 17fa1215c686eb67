/*
 * Steps through a list of sound levels and turns each into a mouth frame. A writer replaces the
 * list through setAudioChunks, play rewinds the position, and each nextFramePath call consumes one
 * level. The list and the position share one lock, since writer and reader may be on different
 * threads.
 */
#include "scene/voice/TalkAnimation.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kTalkFolder = "talk";

} // namespace

std::shared_ptr<TalkAnimation> TalkAnimation::init() {
    return initWithImagesType(0);
}

std::shared_ptr<TalkAnimation> TalkAnimation::initWithImagesType(int imagesType) {
    return initWithImagesType(imagesType, kTalkFolder);
}

std::shared_ptr<TalkAnimation> TalkAnimation::initWithImagesType(int imagesType, const std::string& folder,
                                                                 bool useDocs) {
    auto talk = std::make_shared<TalkAnimation>();
    talk->loadPngImages_ = imagesType != 0;
    talk->repeatCount_ = 0;
    talk->useDocsFolder_ = useDocs;
    talk->imagesFolderName_ = folder;
    talk->images_ = talk->getImagesFromFolder(folder);
    return talk;
}

// The sign is dropped in 64 bits because the magnitude of the smallest int does not fit an int.
// Levels 900 to 2619 give 1, 2620 gives 2, -5000 gives 4100 / 1720 + 1 = 3, and 24980 or more
// gives 15.
int TalkAnimation::getTalkAnimIndexFromAudioVal(int level) {
    const long long v = std::llabs(static_cast<long long>(level));
    if (v < kLevelThreshold)
        return 0;
    return static_cast<int>(std::min<long long>((v - kLevelThreshold) / kLevelStep + 1, kWidestMouth));
}

bool TalkAnimation::isTalkAnimationOutOfSoundBins() {
    std::lock_guard lock(talkLock_);
    return totalFramesPlayed_ >= static_cast<int>(mAudioChunks_.size());
}

SoundEntry TalkAnimation::nextFramePath() {
    int level = 0;
    {
        std::lock_guard lock(talkLock_);
        if (totalFramesPlayed_ >= static_cast<int>(mAudioChunks_.size()))
            return frameAt(0); // the chunks are used up: the mouth stays closed
        level = mAudioChunks_[static_cast<std::size_t>(totalFramesPlayed_)];
        ++totalFramesPlayed_;
    }
    // The level was copied out, so this method's own lock is released before the frame is looked
    // up.
    return frameAt(talkAnimIndexForLevel(level));
}

void TalkAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    resetTalkAnimation();
    SoundAnimation::play(view);
}

void TalkAnimation::resetTalkAnimation() {
    std::lock_guard lock(talkLock_);
    totalFramesPlayed_ = 0;
}

int TalkAnimation::totalFramesPlayed() {
    std::lock_guard lock(talkLock_);
    return totalFramesPlayed_;
}

// With levels 5, 6, 7, 8 and a repeat of 2 the list becomes 5, 6, 7, 8, 7, 8. A null pointer
// empties it; a non-null one must have at least one readable level, even for a count of 0. The
// position is not rewound, so a list swapped in during play is read on from the same index.
void TalkAnimation::setAudioChunks(const int* chunks, int count, int chunksToRepeatAtEnd) {
    const int n = chunks ? std::max(count, 1) : 0;
    const int k = std::clamp(chunksToRepeatAtEnd, 0, n);
    std::lock_guard lock(talkLock_);
    // Refilled in place: on the recorder's thread the list only allocates when a take is longer
    // than every one before it.
    mAudioChunks_.clear();
    mAudioChunks_.reserve(static_cast<std::size_t>(n + k));
    if (n > 0) {
        mAudioChunks_.insert(mAudioChunks_.end(), chunks, chunks + n);
        mAudioChunks_.insert(mAudioChunks_.end(), chunks + (n - k), chunks + n);
    }
}

std::vector<int> TalkAnimation::audioChunks() {
    std::lock_guard lock(talkLock_);
    return mAudioChunks_;
}

void TalkAnimation::setAudioChunks(std::vector<int> chunks) {
    std::lock_guard lock(talkLock_);
    mAudioChunks_ = std::move(chunks);
}
