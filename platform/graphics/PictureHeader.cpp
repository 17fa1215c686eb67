/*
 * Takes a PNG's size from fixed offsets, or walks a JPEG segment by segment until a frame header
 * gives it.
 */
#include "platform/graphics/PictureHeader.h"

#include <cstring>

namespace platform {

std::optional<std::pair<long, long>> PictureHeader::statedPixelSize(const std::uint8_t* b, std::size_t n) {
    auto be16 = [&](std::size_t i) { return (long(b[i]) << 8) | long(b[i + 1]); };
    auto be32 = [&](std::size_t i) { return (be16(i) << 16) | be16(i + 2); };
    if (n >= 24 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
        return std::pair{be32(16), be32(20)};
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return std::nullopt;
    std::size_t i = 2;
    // The furthest read below is byte i + 8, the low byte of the width, so this bound covers the
    // whole loop body.
    while (i + 9 < n) {
        if (b[i] != 0xFF) {
            ++i;
            continue;
        }
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            i += marker == 0xFF ? 1 : 2;
            continue;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return std::pair{be16(i + 7), be16(i + 5)};
        // The length counts its own two bytes but not the marker's: at i = 2, a length of 16 leads
        // to 20.
        i += 2 + static_cast<std::size_t>(be16(i + 2));
    }
    return std::nullopt;
}

} // namespace platform
