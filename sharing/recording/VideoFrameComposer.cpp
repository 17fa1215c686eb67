/*
 * Turns animation frames into pictures of the video's exact size. A frame with overlays is drawn
 * over a cached canvas of its base and then shrunk or stretched, mostly by reusing a resized copy
 * of that canvas; a frame without overlays goes from its file to a finished picture that is cached
 * itself. Both paths read files through decoded(), and decoded files and finished pictures share
 * one recency list and one byte budget. The caches have no lock, and layeredPicture() depends on
 * mergeLayers() having just set the canvas.
 */
#include "sharing/recording/VideoFrameComposer.h"

#include "sharing/recording/AnimLayeredImage.h"
#include "sharing/recording/QZVideoConverter.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageResizing.h"
#include "platform/graphics/PictureHeader.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether a picture of the size is letterboxed for the transform: 1 (bottom) and 2 (centred) do
// it when its aspect differs from the video's.
bool letterboxed(double pixelWidth, double pixelHeight, platform::Size size, int transform) {
    // Aspects are compared in whole pixels at the picture's own width. For a 320 x 512 video, 640
    // x 1024 gives 1024 = 1024 and is not letterboxed, while 640 x 960 gives 1024 against 960 and
    // is.
    return (transform == 1 || transform == 2) &&
           std::lround(pixelWidth * size.height / size.width) != std::lround(pixelHeight);
}

bool letterboxed(const platform::Image& image, platform::Size size, int transform) {
    return letterboxed(image.pixelWidth(), image.pixelHeight(), size, transform);
}

// The largest of 8, 4 and 2 that is at most `most` and divides both sides; 1 for none.
int divisorFor(long width, long height, double most) {
    // Largest first, so the first match wins: for 640 x 1136, a limit of 4.5 gives 4 and a limit
    // of 1.9 gives 1. Dividing both sides exactly lets the full size be recovered from the reduced
    // one.
    for (const int divisor : {8, 4, 2})
        if (divisor <= most && width % divisor == 0 && height % divisor == 0)
            return divisor;
    return 1;
}

// Letterboxes an image whose aspect differs from the video's: scaled to the width, at the
// bottom (1) or centred (2).
std::shared_ptr<platform::Image> fitTransform(const std::shared_ptr<platform::Image>& image,
                                              platform::Size size, int transform) {
    if (!letterboxed(*image, size, transform))
        return image;
    const double width = image->pixelWidth(), height = image->pixelHeight();
    // A 640 x 960 picture in a 320 x 512 video becomes 480 high, at y = 32 for transform 1 and y =
    // 16 for 2. A picture taller than the video in proportion gets a negative y: 640 x 1136
    // becomes 568 high, at -56 or -28.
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
    // Fitting comes before the resize, which stretches both sides independently and would distort
    // a picture of another aspect. When neither step is needed the very same image object comes
    // back, and plainPicture() relies on that.
    if (transform == 1 || transform == 2)
        image = fitTransform(image, size, transform);
    if (image && (image->pixelWidth() != width || image->pixelHeight() != height))
        image = image->resized(width, height, platform::Interpolation::medium);
    return QZVideoConverter::pixelBufferFromCGImage(image, size);
}

} // namespace

VideoFrameComposer::VideoFrameComposer(double animationScale) : animationScale_(animationScale) {}

std::shared_ptr<platform::Image> VideoFrameComposer::keptPicture(const std::string& path, platform::Size size,
                                                                 int transform) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->divisor == 0 && it->path == path && it->size == size && it->transform == transform) {
            // Splicing moves the entry to the front without copying it, which keeps the list in
            // order of use for the eviction in keep().
            kept_.splice(kept_.begin(), kept_, it);
            return kept_.front().image;
        }
    }
    return nullptr;
}

void VideoFrameComposer::keep(Kept kept) {
    const auto bytesOf = [](const Kept& k) { return std::size_t(k.image->pixelWidth()) * k.image->pixelHeight() * 4; };
    // Counted before the move empties `kept`. The image must not be null, since its size is read
    // here and again on eviction.
    keptBytes_ += bytesOf(kept);
    kept_.push_front(std::move(kept));
    // Evicts from the least recently used end. Dropping an entry releases only the cache's
    // reference, so a picture still held by a caller or by the canvas members lives on.
    while (kept_.size() > 1 && keptBytes_ > kKeptBytes) {
        keptBytes_ -= bytesOf(kept_.back());
        kept_.pop_back();
    }
}

VideoFrameComposer::Decoded VideoFrameComposer::decoded(const std::string& path, const MostDivisor& most) {
    // One kept at a divisor the use allows serves, whatever use decoded it.
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        // The limit is asked for the file's full size, rebuilt from the kept picture: 320 x 568
        // kept at divisor 2 counts as 640 x 1136. A picture reduced further than this use allows
        // is passed over and the file is decoded again.
        if (it->divisor > 0 && it->path == path &&
            it->divisor <= most(long(it->image->pixelWidth()) * it->divisor,
                                long(it->image->pixelHeight()) * it->divisor)) {
            kept_.splice(kept_.begin(), kept_, it);
            return {kept_.front().image, kept_.front().divisor};
        }
    }
    const auto bytes = platform::FileSystem::readFile(path);
    if (!bytes)
        return {};
    Decoded out;
    // The size stated in the header is enough to choose a divisor before any pixels are decoded.
    if (const auto stated = platform::PictureHeader::statedPixelSize(bytes->data(), bytes->size())) {
        const int divisor = divisorFor(stated->first, stated->second, most(stated->first, stated->second));
        if (divisor > 1)
            out = {platform::Image::decodeReduced(bytes->data(), bytes->size(), divisor, divisor), divisor};
    }
    // Reached when no size is stated, no reduction applies or the reduced decode gives nothing.
    // The divisor goes back to 1 with the image, since canvasBase() computes the scale from the
    // pair.
    if (!out.image)
        out = {platform::Image::decode(*bytes), 1};
    // Failures are not kept, so a file that could not be decoded is read again at the next
    // request.
    if (out.image)
        keep({path, out.divisor, {}, 0, out.image});
    return out;
}

std::shared_ptr<platform::Image> VideoFrameComposer::loadImage(const std::string& path) {
    // A limit of 1 asks for every pixel, so a copy reduced for use as a base is never handed out
    // here.
    auto image = decoded(path, [](long, long) { return 1.0; }).image;
    return image && animationScale_ == 2 ? image->withScale(2) : image;
}

std::shared_ptr<platform::Image> VideoFrameComposer::canvasBase(const std::string& path) {
    // The canvas has a pixel a point: the base's pixels beyond that are never seen.
    const auto base = decoded(path, [this](long, long) { return animationScale_; });
    // Dividing the scale by the divisor keeps the size in points: at animation scale 2, 640 x 1136
    // pixels at scale 2 and the halved 320 x 568 at scale 1 both measure 320 x 568 points, so
    // overlay positions stay valid.
    return base.image ? base.image->withScale(animationScale_ / base.divisor) : nullptr;
}

void VideoFrameComposer::drawOverlays(platform::Context& context, const AnimLayeredImage& frame,
                                      const Loader& load) {
    for (const auto& overlay : frame.layeredImages()) {
        if (overlay.isNullImage())
            continue;
        const auto image = load(*overlay.path);
        if (!image)
            continue;
        // Save and restore confine the opacity to this overlay; the caller's context comes back
        // with the alpha it had.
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
    // Set before the early returns, so a failed merge reports no changed area.
    changed = platform::Rect::null();
    if (!frame.baseImagePath())
        return nullptr;
    const std::string& path = *frame.baseImagePath();
    // Only the last base is held, so frames that share a base profit when they follow one another.
    // A base that fails to load leaves the earlier canvas in place.
    if (baseCanvas_.path != path || !baseCanvas_.image) {
        const auto base = canvasBase(path);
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
    return plainPicture(*frame.baseImagePath(), size, transform);
}

std::shared_ptr<platform::Image> VideoFrameComposer::plainPicture(const std::string& path, platform::Size size,
                                                                  int transform) {
    if (auto picture = keptPicture(path, size, transform))
        return picture;
    // Decoded no larger than the video needs: its size, or its width when letterboxed (and
    // letterboxed alike at that size).
    auto image = decoded(path, [&](long width, long height) {
        const bool fitted = letterboxed(width, height, size, transform);
        // Unless letterboxed, the smaller ratio rules, so neither side is decoded below the
        // video's. For 640 x 960 in 320 x 512 the ratios are 2 and 1.875, which means a whole
        // decode; letterboxed, only the width counts and half size will do.
        const double most = fitted ? width / size.width : std::min(width / size.width, height / size.height);
        const int divisor = divisorFor(width, height, most);
        // Rounding can flip the letterbox decision at the reduced size. In a 320 x 512 video with
        // transform 1, 642 x 1028 is letterboxed (1027 against 1028), but its half, 321 x 514, is
        // not (514 against 514); the limit of 1 then forces a whole decode.
        return letterboxed(double(width / divisor), double(height / divisor), size, transform) == fitted ? most
                                                                                                        : 1.0;
    }).image;
    auto picture = sizedForVideo(image, size, transform);
    // A picture decoded at the video's size is its own video picture, kept already.
    if (picture && picture != image)
        keep({path, 0, size, transform, picture});
    return picture;
}

std::shared_ptr<platform::Image> VideoFrameComposer::layeredPicture(const AnimLayeredImage& frame, platform::Size size,
                                                                    int transform) {
    platform::Rect changed;
    auto merged = mergeLayers(frame, changed);
    const int width = int(std::lround(size.width)), height = int(std::lround(size.height));
    // The partial resize below assumes a plain stretch of the whole canvas, so a failed,
    // letterboxed or already fitting picture takes the general route.
    if (!merged || letterboxed(*merged, size, transform) ||
        (merged->pixelWidth() == width && merged->pixelHeight() == height))
        return sizedForVideo(std::move(merged), size, transform);
    // The bare canvas is resized once; each frame resamples only where its overlays fell.
    if (resizedCanvasOf_ != baseCanvas_.image || !resizedCanvas_ || resizedCanvas_->pixelWidth() != width ||
        resizedCanvas_->pixelHeight() != height) {
        // Holding the source canvas keeps its address from being reused, so the pointer comparison
        // above cannot mistake a new canvas for the old one.
        resizedCanvasOf_ = baseCanvas_.image;
        resizedCanvas_ = baseCanvas_.image->resized(width, height, platform::Interpolation::medium);
    }
    if (!resizedCanvas_)
        return sizedForVideo(std::move(merged), size, transform);
    // The canvas has scale 1, so the changed area in points is also its area in the merged
    // picture's pixels.
    return QZVideoConverter::pixelBufferFromCGImage(
        platform::resizedFrom(*merged, *resizedCanvas_, changed, platform::Interpolation::medium), size);
}
