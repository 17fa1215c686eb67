/*
 * Makes layer-0 entries and derives from an entry its layer key and its output frame number.
 */
#include "sharing/recording/AnimRecordingImage.h"

#include <cmath>

AnimRecordingImage AnimRecordingImage::animationImage(std::optional<std::string> path, double timestamp) {
    return AnimRecordingImage{std::move(path), timestamp, 0, {}, 1};
}

std::string AnimRecordingImage::layerIndexKey() const {
    return std::to_string(layer);
}

int AnimRecordingImage::frameForFPS(double fps) const {
    // At 10 fps an entry at 1.27 s falls in frame 12.
    return static_cast<int>(std::floor(fps * time));
}
