#include "platform/graphics/detail/CairoSupport.h"

#include <cstring>

namespace platform::detail {

SurfacePtr borrowSurface(const Image& image) {
    // Cairo takes a mutable pointer for every image surface; a source surface is never written.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels()));
    return SurfacePtr(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                                                          image.pixelHeight(), image.pixelWidth() * 4));
}

SurfacePtr surfaceOver(PixelBuffer& pixels, int width, int height) {
    // ARGB32 rows need no padding (cairo's stride for them is 4 x width), so images and
    // surfaces share one layout.
    return SurfacePtr(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                          CAIRO_FORMAT_ARGB32, width, height, width * 4));
}

SurfacePtr clearSurfaceOver(PixelBuffer& pixels, int width, int height) {
    SurfacePtr surface = surfaceOver(pixels, width, height);
    // Cleared through cairo, which then knows the surface is clear as it knows its own new ones:
    // it draws the first strokes onto such a surface its own way, and pixels must come out the same.
    CairoPtr cr(cairo_create(surface.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr.get());
    return surface;
}

std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Pool words rather than a fresh vector: a frame is 12 MB of pages faulted in otherwise.
    PixelBuffer pixels = data ? PixelBuffer::uninitialized(count) : PixelBuffer::zeroed(count);
    if (count > 0 && pixels.empty())
        return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; data && y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width,
                    data + static_cast<std::size_t>(y) * stride, rowBytes);
    return Image::adopt(width, height, std::move(pixels), scale);
}

cairo_filter_t cairoFilter(Interpolation interpolation) {
    switch (interpolation) {
    case Interpolation::none:
        return CAIRO_FILTER_NEAREST;
    case Interpolation::low:
        return CAIRO_FILTER_BILINEAR;
    case Interpolation::medium:
        return CAIRO_FILTER_GOOD;
    case Interpolation::high:
        return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

void paintResized(cairo_t* cr, const Image& image, double sx, double sy, Interpolation interpolation) {
    SurfacePtr source = borrowSurface(image);
    cairo_save(cr);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, cairoFilter(interpolation));
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace platform::detail
