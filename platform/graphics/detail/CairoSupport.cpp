#include "platform/graphics/detail/CairoSupport.h"

#include <vector>

namespace platform::detail {

SurfacePtr borrowSurface(const Image& image) {
    // Cairo takes a mutable pointer for every image surface; a source surface is never written.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels()));
    return SurfacePtr(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                                                          image.pixelHeight(), image.pixelWidth() * 4));
}

std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    // Appended row by row rather than zero-filled and then overwritten: a frame is 12 MB.
    for (int y = 0; data && y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        pixels.insert(pixels.end(), row, row + width);
    }
    pixels.resize(static_cast<std::size_t>(width) * height);
    return Image::create(width, height, std::move(pixels), scale);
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

} // namespace platform::detail
