#pragma once

// Pixel comparison for the web tests: how many pixels two renderings of a page differ in.

#include "platform/graphics/Image.h"

#include <limits>

namespace platform::testing {

// Every pixel counts when the sizes differ.
inline int differingPixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return std::numeric_limits<int>::max();
    int differing = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            differing += a.pixelAt(x, y) != b.pixelAt(x, y);
    return differing;
}

} // namespace platform::testing
