#pragma once

// StoreLabels: the label looks the store's screens share. Main thread only.

#include "platform/graphics/Geometry.h"

#include <memory>

namespace platform {
class Label;
}

class StoreLabels {
public:
    // White bold text of that size with a black shadow at (1, 1) on a clear background, up to two
    // lines, shrinking to size 10 to fit, centred: the shop's status text and the guide's title.
    static std::shared_ptr<platform::Label> shadowedTitle(const platform::Rect& frame, double fontSize);
};
