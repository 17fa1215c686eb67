#pragma once

// AnimLayeredImage: one output frame of a finished recording: the full-screen base image and
// the overlay entries shown over it, in ascending layer order (null entries included: the
// overlay is hidden). Frames are kept as paths; nothing is decoded here. A value; any thread.

#include "sharing/recording/AnimRecordingImage.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

class AnimLayeredImage {
public:
    const std::optional<std::string>& baseImagePath() const { return baseImagePath_; }
    void setBaseImagePath(std::optional<std::string> path) { baseImagePath_ = std::move(path); }

    // Empty until the first addLayeredImage.
    const std::vector<AnimRecordingImage>& layeredImages() const { return layeredImages_; }
    void addLayeredImage(const AnimRecordingImage& image) { layeredImages_.push_back(image); }
    // At least one overlay entry that is not the null marker.
    bool hasLayers() const;

    // The first image at its size (scale 1), then the second at `position` (points, top-left)
    // with normal blending and `alpha`.
    static std::shared_ptr<platform::Image> mergeImage(const platform::Image& image, const platform::Image& other,
                                                       platform::Point position, double alpha);
    // An image of `size` points (scale 1) filled with the colour.
    static std::shared_ptr<platform::Image> makeBlankImage(platform::Color color, platform::Size size);

    friend bool operator==(const AnimLayeredImage&, const AnimLayeredImage&) = default;

private:
    std::optional<std::string> baseImagePath_;
    std::vector<AnimRecordingImage> layeredImages_;
};
