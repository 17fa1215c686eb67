// Pictures as downloads hand them over (icons, thumbnails, news and paper pictures, page images):
// PNG or JPEG bytes decoded; a decoded picture written as PNG must read back at its size.

#include "FuzzSupport.h"

#include "platform/graphics/Image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::Image;
    const auto image = Image::decode(data, size);
    if (!image)
        return 0;
    // Small ones only: writing is not what is fuzzed here, and big pictures would slow the run.
    if (static_cast<long>(image->pixelWidth()) * image->pixelHeight() > 128 * 128)
        return 0;
    const auto png = image->encodePng();
    const auto back = Image::decode(png);
    if (!back || back->pixelWidth() != image->pixelWidth() || back->pixelHeight() != image->pixelHeight())
        std::abort();
    return 0;
}
