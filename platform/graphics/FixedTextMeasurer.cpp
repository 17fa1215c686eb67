#include "platform/graphics/FixedTextMeasurer.h"

#include <algorithm>

namespace platform {

double FixedTextMeasurer::lineWidth(std::string_view text, const Font& font) const {
    // Count code points: every byte that does not continue a UTF-8 sequence starts one.
    const auto count = std::count_if(text.begin(), text.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; });
    return static_cast<double>(count) * kAdvance * std::max(0.0, font.pointSize());
}

FontMetrics FixedTextMeasurer::metrics(const Font& font) const {
    const double size = std::max(0.0, font.pointSize());
    return {kAscent * size, (kLineHeight - kAscent) * size, kLineHeight * size};
}

} // namespace platform
