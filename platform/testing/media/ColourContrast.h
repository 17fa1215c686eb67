#pragma once

// How well one colour reads on another, for tests of pictures and texts: the contrast ratio of
// their relative luminances (1 for the same colour, 21 for black on white; text wants 3 or more),
// and the average colour a picture shows where it is opaque.
//
//   EXPECT_GE(contrastRatio(label->textColor(), averageColour(*picture)), 3.0);

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::testing {

inline double relativeLuminance(Color c) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

inline double contrastRatio(Color a, Color b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean of the picture's pixels that are at least half opaque (premultiplied words undone).
inline Color averageColour(const Image& image) {
    double r = 0, g = 0, b = 0;
    long count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const std::uint32_t p = image.pixelAt(x, y);
            const double a = ((p >> 24) & 0xff) / 255.0;
            if (a < 0.5)
                continue;
            r += ((p >> 16) & 0xff) / 255.0 / a;
            g += ((p >> 8) & 0xff) / 255.0 / a;
            b += (p & 0xff) / 255.0 / a;
            ++count;
        }
    if (count == 0)
        return Color::clear();
    return Color::rgba(r / count, g / count, b / count, 1);
}

} // namespace platform::testing
