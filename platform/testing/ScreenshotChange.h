#pragma once

// How much of a box (in points of a 320-point-wide screen) changed between two screenshots of one
// size: the share of its points, every fourth, whose colour moved by more than a rounding step.

#include "platform/graphics/Image.h"

#include <algorithm>
#include <cstdlib>

namespace platform::testing {

inline double changedShare(const Image& a, const Image& b, double left, double top, double width, double height) {
    const double scale = a.pixelWidth() / 320.0;
    int points = 0, differ = 0;
    for (double y = top; y < top + height; y += 4)
        for (double x = left; x < left + width; x += 4) {
            const auto p = a.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
            const auto q = b.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xff) -
                                               static_cast<int>((q >> shift) & 0xff)));
            ++points;
            differ += most > 24;
        }
    return points ? static_cast<double>(differ) / points : 0;
}

} // namespace platform::testing
