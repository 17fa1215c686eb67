/*
 * Decides whether a touch belongs to the ad by looking up the alpha of the pixel under it.
 * pointInside asks the base class first, then has render refresh the cached pixels when they are
 * missing or too old, and reads one byte from them. The cache members are mutable because both
 * methods are const.
 */
#include "ads/networks/QZMoPubTransparentAdView.h"

#include "platform/foundation/time/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"

#include <cmath>

void QZMoPubTransparentAdView::render() const {
    ++renderingCount_;
    renderedAt_ = platform::Clock::shared().now();
    // The compositor draws a view it is given; it does not change it.
    auto image = platform::Compositor::renderView(const_cast<QZMoPubTransparentAdView&>(*this), 1);
    if (!image) {
        rendering_.clear();
        hasRendering_ = false;
        return;
    }
    const int width = image->pixelWidth();
    const int height = image->pixelHeight();
    rendering_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    const std::uint32_t* pixels = image->pixels();
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        // Premultiplied ARGB words to R, G, B, A bytes.
        const std::uint32_t word = pixels[i];
        rendering_[i * 4 + 0] = static_cast<std::uint8_t>(word >> 16);
        rendering_[i * 4 + 1] = static_cast<std::uint8_t>(word >> 8);
        rendering_[i * 4 + 2] = static_cast<std::uint8_t>(word);
        rendering_[i * 4 + 3] = static_cast<std::uint8_t>(word >> 24);
    }
    hasRendering_ = true;
}

bool QZMoPubTransparentAdView::pointInside(platform::Point point, const platform::Event* event) const {
    if (!reallyTransparent_)
        return RichMediaAdView::pointInside(point, event);
    if (!RichMediaAdView::pointInside(point, event))
        return false;
    // A failed rendering is not cached: hasRendering_ stays false, so the next touch inside tries
    // again whatever the age.
    if (!hasRendering_ || platform::Clock::shared().now() - renderedAt_ >= kRenderingLifetime)
        render();
    // Without pixels to judge by, the ad keeps the touch.
    if (!hasRendering_)
        return true;
    // Index of the pixel's alpha byte. With a width of 320, the point (10.5, 2.2) gives 1280 * 2 +
    // 10 * 4 + 3 = 2603. An index outside the rendering counts as not transparent, so the touch
    // stays with the ad.
    const double index = (frame().size.width * 4) * std::floor(point.y) + std::floor(point.x) * 4 + 3;
    const bool transparent =
        index >= 0 && index < static_cast<double>(rendering_.size()) && rendering_[static_cast<std::size_t>(index)] == 0;
    return !transparent;
}
