#pragma once

// PictureHeader: the pixel size a PNG's header or a JPEG's frame marker states, read without
// decoding anything, for refusing a picture before it is decoded (a page's pictures, the grid's
// icons). Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace platform {

class PictureHeader {
public:
    // (width, height) as stated; nothing for bytes that are neither, or cut before the size.
    static std::optional<std::pair<long, long>> statedPixelSize(const std::uint8_t* bytes, std::size_t size);
};

} // namespace platform
