/*
 * Composes and paints images for output frames in off-screen contexts, and tells whether a frame
 * has an overlay that is really shown.
 */
#include "sharing/recording/AnimLayeredImage.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <algorithm>

bool AnimLayeredImage::hasLayers() const {
    return std::any_of(layeredImages_.begin(), layeredImages_.end(),
                       [](const AnimRecordingImage& image) { return !image.isNullImage(); });
}

std::shared_ptr<platform::Image> AnimLayeredImage::mergeImage(const platform::Image& image,
                                                              const platform::Image& other,
                                                              platform::Point position, double alpha) {
    // The canvas takes the first image's size, so whatever part of the second falls outside it is
    // lost.
    platform::Context context(image.size(), 1);
    context.drawImage(image, platform::Rect{{0, 0}, image.size()});
    // Set only after the first image is drawn, which so keeps its full opacity.
    context.setAlpha(alpha);
    context.drawImage(other, platform::Rect{position, other.size()});
    return context.makeImage();
}

std::shared_ptr<platform::Image> AnimLayeredImage::makeBlankImage(platform::Color color, platform::Size size) {
    platform::Context context(size, 1);
    context.setFillColor(color);
    context.fillRect(platform::Rect{{0, 0}, size});
    return context.makeImage();
}
