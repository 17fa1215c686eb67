// SoundAnimation's frame-list editing. Each operation builds a new list. Indices that do not
// exist are skipped and logged: owners build these lists from folders whose frame counts they
// assume, and a shorter folder must not bring the scene down.

#include "scene/animation/SoundAnimation.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {

// Callers pass the folder and frame count of the list the index was checked against, so a bad
// source frame is reported under the other animation's folder.
void logSkipped(const std::string& folder, const char* operation, int index, int count) {
    platform::Log::warning(platform::format("animation %@: %s: no index %d among %d frames, skipped",
                                            platform::Value(folder), operation, index, count));
}

} // namespace

// The methods here that add frames all come through this one. It checks nothing itself: index must
// lie between 0 and the current frame count, where the count itself means append.
void SoundAnimation::insertFrames(int index, const std::vector<std::string>& frames) {
    // Working on a copy lets frames refer to images_ itself, as when an animation is added to
    // itself; a vector may not insert a range of its own elements.
    auto list = images_;
    list.insert(list.begin() + index, frames.begin(), frames.end());
    images_ = std::move(list);
}

void SoundAnimation::extendAnimationAtEndWithFrame(const std::string& path, int count) {
    // A negative count cast to size_t would turn into a huge length, so counts of zero or less
    // leave the list as it is.
    if (count > 0)
        insertFrames(imageCount(), std::vector<std::string>(static_cast<std::size_t>(count), path));
}

void SoundAnimation::extendAnimationAtBeginningWithFrame(const std::string& path, int count) {
    if (count > 0)
        insertFrames(0, std::vector<std::string>(static_cast<std::size_t>(count), path));
}

// The copies go in ahead of the frame, which then stands repeatCount + 1 times in a row: [a, b, c]
// with index 1 and repeatCount 2 becomes [a, b, b, b, c].
void SoundAnimation::extendFrameAtIndex(int index, int repeatCount) {
    if (index < 0 || index >= imageCount()) {
        logSkipped(imagesFolderName_, "extendFrameAtIndex", index, imageCount());
        return;
    }
    if (repeatCount > 0)
        insertFrames(index, std::vector<std::string>(static_cast<std::size_t>(repeatCount),
                                                     images_[static_cast<std::size_t>(index)]));
}

void SoundAnimation::extendAnimationAtFrame(int index, const SoundAnimation& other, int fromFrame, int toFrame) {
    // The frame count itself passes here, unlike in extendFrameAtIndex, because index is a place
    // to insert at and not a frame to read.
    if (index < 0 || index > imageCount()) {
        logSkipped(imagesFolderName_, "extendAnimationAtFrame", index, imageCount());
        return;
    }
    const auto& frames = other.images();
    // toFrame is exclusive, and the range is trimmed to the frames other has without logging: -2
    // to 15 of a 10-frame animation becomes 0 to 10, while 12 to 15 becomes 12 to 10 and adds
    // nothing.
    const int first = std::max(fromFrame, 0);
    const int end = std::min(toFrame, other.imageCount());
    if (first >= end)
        return;
    insertFrames(index, std::vector<std::string>(frames.begin() + first, frames.begin() + end));
}

void SoundAnimation::extendAnimationAtBeginningWithAnimation(const SoundAnimation& other, int fromFrame, int toFrame) {
    extendAnimationAtFrame(0, other, fromFrame, toFrame);
}

void SoundAnimation::extendAnimationAtEndWithAnimation(const SoundAnimation& other, int fromFrame, int toFrame) {
    extendAnimationAtFrame(imageCount(), other, fromFrame, toFrame);
}

void SoundAnimation::extendAnimationAtFrameWithAnimationFrame(int index, const SoundAnimation& other, int frame,
                                                              int count) {
    if (index < 0 || index > imageCount()) {
        logSkipped(imagesFolderName_, "extendAnimationAtFrameWithAnimationFrame", index, imageCount());
        return;
    }
    if (frame < 0 || frame >= other.imageCount()) {
        logSkipped(other.imagesFolderName(), "extendAnimationAtFrameWithAnimationFrame", frame, other.imageCount());
        return;
    }
    if (count > 0)
        insertFrames(index, std::vector<std::string>(static_cast<std::size_t>(count),
                                                     other.images()[static_cast<std::size_t>(frame)]));
}

void SoundAnimation::extendAnimationAtEndWithAnimationFrame(const SoundAnimation& other, int frame, int count) {
    // Before the last frame; an empty list has none.
    if (images_.empty()) {
        logSkipped(imagesFolderName_, "extendAnimationAtEndWithAnimationFrame", -1, 0);
        return;
    }
    // The last frame stays last: [a, b, c] with frame x and count 2 becomes [a, b, x, x, c].
    extendAnimationAtFrameWithAnimationFrame(imageCount() - 1, other, frame, count);
}

void SoundAnimation::extendAnimationAtBeginningWithAnimation(const SoundAnimation& other) {
    insertFrames(0, other.images());
}

void SoundAnimation::extendAnimationAtEndWithAnimation(const SoundAnimation& other) {
    insertFrames(imageCount(), other.images());
}

void SoundAnimation::extendAnimationAtEndWithReverseAnimation(const SoundAnimation& other) {
    insertFrames(imageCount(), std::vector<std::string>(other.images().rbegin(), other.images().rend()));
}

void SoundAnimation::extendAnimationAtEndWithLastFrames(int lastFrames, int repeat) {
    // The clamp keeps end() - k inside the list. The tail is copied once before anything is added,
    // so [a, b, c] with lastFrames 2 and repeat 2 becomes [a, b, c, b, c, b, c].
    const int k = std::clamp(lastFrames, 0, imageCount());
    const std::vector<std::string> tail(images_.end() - k, images_.end());
    std::vector<std::string> added;
    for (int i = 0; i < repeat; ++i)
        added.insert(added.end(), tail.begin(), tail.end());
    insertFrames(imageCount(), added);
}

std::vector<std::string> SoundAnimation::deleteAnimationFramesFrom(int frame) {
    // A frame equal to the count is accepted and removes nothing, so an empty result alone does
    // not tell a skipped index from an empty tail.
    if (frame < 0 || frame > imageCount()) {
        logSkipped(imagesFolderName_, "deleteAnimationFramesFrom", frame, imageCount());
        return {};
    }
    std::vector<std::string> removed(images_.begin() + frame, images_.end());
    images_.erase(images_.begin() + frame, images_.end());
    return removed;
}
