/*
 * Converts between plain colours and premultiplied 32-bit words, multiplying by alpha one way and
 * dividing by it the other.
 */
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace platform {

static std::uint32_t toByte(double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

std::uint32_t Color::toPixel() const {
    const double a = std::clamp(alpha, 0.0, 1.0);
    return toByte(a) << 24 | toByte(red * a) << 16 | toByte(green * a) << 8 | toByte(blue * a);
}

Color Color::fromPixel(std::uint32_t p) {
    const double a = (p >> 24) / 255.0;
    if (a == 0)
        return clear();
    // For 0x80400000 red is 64/255 divided by 128/255, so 0.5; min() caps a component larger than
    // its alpha.
    auto component = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / a); };
    return {component(16), component(8), component(0), a};
}

} // namespace platform
