#pragma once

// Screen: the device's screen, read from the current DeviceProfile each time (so a test that
// installs another profile sees its screen at once). Bounds are portrait, in points, at the
// origin; scale is pixels per point.

#include "platform/graphics/Geometry.h"

namespace platform {

class Screen {
public:
    static Screen& mainScreen();

    Rect bounds() const;
    double scale() const;
    // Bounds less the status bar when it shows.
    Rect applicationFrame() const;
    // Pixels: bounds x scale.
    int pixelWidth() const;
    int pixelHeight() const;
};

} // namespace platform
