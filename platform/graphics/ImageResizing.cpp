#include "platform/graphics/ImageResizing.h"

#include "platform/graphics/PixelBuffer.h"
#include "platform/graphics/detail/CairoSupport.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<Image> resizedFrom(const Image& image, const Image& previous, const Rect& changed,
                                   Interpolation interpolation) {
    const int width = image.pixelWidth(), height = image.pixelHeight();
    const int pixelWidth = previous.pixelWidth(), pixelHeight = previous.pixelHeight();
    if (pixelWidth <= 0 || pixelHeight <= 0 || width <= 0 || height <= 0)
        return nullptr;
    const double sx = static_cast<double>(pixelWidth) / width, sy = static_cast<double>(pixelHeight) / height;
    // How far a source pixel reaches: the filter's footprint (cairo caps it at 16 source pixels
    // when shrinking) and a pixel of rounding on each side.
    const double reach = std::min(16.0, std::max({1.0, 1 / sx, 1 / sy})) + 2;
    // Limited to the result before whole pixels are taken: no overflow for a rect far outside.
    const auto edge = [](double value, int limit) { return static_cast<int>(std::clamp(value, 0.0, double(limit))); };
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!changed.isEmpty()) {
        left = edge(std::floor((changed.minX() - reach) * sx) - 1, pixelWidth);
        top = edge(std::floor((changed.minY() - reach) * sy) - 1, pixelHeight);
        right = edge(std::ceil((changed.maxX() + reach) * sx) + 1, pixelWidth);
        bottom = edge(std::ceil((changed.maxY() + reach) * sy) + 1, pixelHeight);
    }

    const std::size_t words = static_cast<std::size_t>(pixelWidth) * pixelHeight;
    PixelBuffer pixels = PixelBuffer::uninitialized(words);
    if (pixels.empty())
        return nullptr;
    std::copy_n(previous.pixels(), words, pixels.data());
    if (left < right && top < bottom) {
        detail::SurfacePtr target = detail::surfaceOver(pixels, pixelWidth, pixelHeight);
        detail::CairoPtr cr(cairo_create(target.get()));
        // Whole pixels only, and the box mirrored through the centre with it: cairo rounds the
        // source's placement exactly at the centre of what it composites, so with a clip centred
        // as the whole picture it samples each pixel inside exactly as resized() does.
        cairo_rectangle(cr.get(), left, top, right - left, bottom - top);
        cairo_rectangle(cr.get(), pixelWidth - right, pixelHeight - bottom, right - left, bottom - top);
        cairo_clip(cr.get());
        detail::paintResized(cr.get(), image, sx, sy, interpolation);
        cr.reset();
        cairo_surface_finish(target.get());
    }
    return Image::adopt(pixelWidth, pixelHeight, std::move(pixels), image.scale());
}

} // namespace platform
