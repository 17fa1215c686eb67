/*
 * Renders one output frame to a JPEG in main and keeps the resulting path under a mutex for
 * imgPath to read.
 */
#include "sharing/recording/AnimLayeredImageOperation.h"

#include "sharing/recording/AnimRecording.h"

AnimLayeredImageOperation::AnimLayeredImageOperation(AnimLayeredImage layeredImage, platform::Size videoSize,
                                                     int frameNum)
    : Operation("AnimLayeredImageOperation"), layeredImage_(std::move(layeredImage)), videoSize_(videoSize),
      frameNum_(frameNum) {}

std::optional<std::string> AnimLayeredImageOperation::imgPath() const {
    std::lock_guard lock(mutex_);
    return imgPath_;
}

void AnimLayeredImageOperation::main() {
    if (isCancelled())
        return;
    auto path = AnimRecording::sharedRecording()->getJpgDataForLayeredImage(layeredImage_, videoSize_, frameNum_,
                                                                            nullptr);
    // Taken only after the rendering, so a thread calling imgPath meanwhile gets an empty answer
    // at once instead of waiting.
    std::lock_guard lock(mutex_);
    imgPath_ = std::move(path);
}
