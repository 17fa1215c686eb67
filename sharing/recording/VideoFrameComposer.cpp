#include "sharing/recording/VideoFrameComposer.h"

#include "sharing/recording/AnimLayeredImage.h"
#include "sharing/recording/QZVideoConverter.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageResizing.h"

#include <cmath>

namespace {

// Whether a picture of the size is letterboxed for the transform: 1 (bottom) and 2 (centred) do
// it when its aspect differs from the video's.
bool letterboxed(const platform::Image& image, platform::Size size, int transform) {
    return (transform == 1 || transform == 2) &&
           std::lround(image.pixelWidth() * size.height / size.width) != std::lround(image.pixelHeight());
}

// Letterboxes an image whose aspect differs from the video's: scaled to the width, at the
// bottom (1) or centred (2).
std::shared_ptr<platform::Image> fitTransform(const std::shared_ptr<platform::Image>& image,
                                              platform::Size size, int transform) {
    if (!letterboxed(*image, size, transform))
        return image;
    const double width = image->pixelWidth(), height = image->pixelHeight();
    const double scaledHeight = height * size.width / width;
    const double y = transform == 1 ? size.height - scaledHeight : (size.height - scaledHeight) / 2;
    return QZVideoConverter::resizedImage(image, size, platform::Rect{{0, y}, {size.width, scaledHeight}},
                                          platform::AffineTransform{}, 4);
}

// A merged or loaded picture made into the video's: fitted, resized to size, over black.
std::shared_ptr<platform::Image> sizedForVideo(std::shared_ptr<platform::Image> image, platform::Size size,
                                               int transform) {
    if (!image)
        return nullptr;
    const int width = int(std::lround(size.width)), height = int(std::lround(size.height));
    if (transform == 1 || transform == 2)
        image = fitTransform(image, size, transform);
    if (image && (image->pixelWidth() != width || image->pixelHeight() != height))
        image = image->resized(width, height, platform::Interpolation::medium);
    return QZVideoConverter::pixelBufferFromCGImage(image, size);
}

} // namespace

VideoFrameComposer::VideoFrameComposer(double animationScale) : animationScale_(animationScale) {}

std::shared_ptr<platform::Image> VideoFrameComposer::decoded(const std::string& path) {
    for (auto it = decoded_.begin(); it != decoded_.end(); ++it) {
        if (it->path == path) {
            decoded_.splice(decoded_.begin(), decoded_, it);
            return decoded_.front().image;
        }
    }
    auto image = platform::Image::fromFile(path);
    if (!image)
        return nullptr;
    decoded_.push_front({path, image});
    if (decoded_.size() > kDecodedPictures)
        decoded_.pop_back();
    return image;
}

std::shared_ptr<platform::Image> VideoFrameComposer::loadImage(const std::string& path) {
    auto image = decoded(path);
    return image && animationScale_ == 2 ? image->withScale(2) : image;
}

void VideoFrameComposer::drawOverlays(platform::Context& context, const AnimLayeredImage& frame,
                                      const Loader& load) {
    for (const auto& overlay : frame.layeredImages()) {
        if (overlay.isNullImage())
            continue;
        const auto image = load(*overlay.path);
        if (!image)
            continue;
        context.save();
        context.setAlpha(overlay.opacity);
        context.drawImage(*image, platform::Rect{overlay.position, image->size()});
        context.restore();
    }
}

std::shared_ptr<platform::Image> VideoFrameComposer::mergeLayers(const AnimLayeredImage& frame) {
    platform::Rect changed;
    return mergeLayers(frame, changed);
}

std::shared_ptr<platform::Image> VideoFrameComposer::mergeLayers(const AnimLayeredImage& frame,
                                                                 platform::Rect& changed) {
    changed = platform::Rect::null();
    if (!frame.baseImagePath())
        return nullptr;
    const std::string& path = *frame.baseImagePath();
    if (baseCanvas_.path != path || !baseCanvas_.image) {
        const auto base = loadImage(path);
        if (!base)
            return nullptr;
        // The canvas as it is before the overlays: the base drawn once for all its frames.
        platform::Context canvas(base->size(), 1);
        canvas.drawImage(*base, platform::Rect{{0, 0}, base->size()});
        baseCanvas_ = {path, canvas.takeImage()};
    }
    platform::Context context(*baseCanvas_.image);
    drawOverlays(context, frame, [this](const std::string& overlay) { return loadImage(overlay); });
    // Where the overlays fell (their pictures are decoded and kept by now).
    for (const auto& overlay : frame.layeredImages())
        if (!overlay.isNullImage())
            if (const auto image = loadImage(*overlay.path))
                changed = changed.unionWith(platform::Rect{overlay.position, image->size()});
    return context.takeImage();
}

std::shared_ptr<platform::Image> VideoFrameComposer::videoPicture(const AnimLayeredImage& frame,
                                                                  platform::Size size, int transform) {
    if (frame.hasLayers())
        return layeredPicture(frame, size, transform);
    if (!frame.baseImagePath())
        return nullptr;
    const std::string& path = *frame.baseImagePath();
    if (plainPicture_.path == path && plainPicture_.image && plainSize_ == size &&
        plainTransform_ == transform)
        return plainPicture_.image;
    auto picture = sizedForVideo(decoded(path), size, transform);
    if (picture) {
        plainPicture_ = {path, picture};
        plainSize_ = size;
        plainTransform_ = transform;
    }
    return picture;
}

std::shared_ptr<platform::Image> VideoFrameComposer::layeredPicture(const AnimLayeredImage& frame, platform::Size size,
                                                                    int transform) {
    platform::Rect changed;
    auto merged = mergeLayers(frame, changed);
    const int width = int(std::lround(size.width)), height = int(std::lround(size.height));
    if (!merged || letterboxed(*merged, size, transform) ||
        (merged->pixelWidth() == width && merged->pixelHeight() == height))
        return sizedForVideo(std::move(merged), size, transform);
    // The bare canvas is resized once; each frame resamples only where its overlays fell.
    if (resizedCanvasOf_ != baseCanvas_.image || !resizedCanvas_ || resizedCanvas_->pixelWidth() != width ||
        resizedCanvas_->pixelHeight() != height) {
        resizedCanvasOf_ = baseCanvas_.image;
        resizedCanvas_ = baseCanvas_.image->resized(width, height, platform::Interpolation::medium);
    }
    if (!resizedCanvas_)
        return sizedForVideo(std::move(merged), size, transform);
    return QZVideoConverter::pixelBufferFromCGImage(
        platform::resizedFrom(*merged, *resizedCanvas_, changed, platform::Interpolation::medium), size);
}
