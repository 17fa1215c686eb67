#pragma once

// QZVideoConverter: picture helpers of the sharing library. resizedImage also serves the
// start-up preparation, which makes the low-resolution animation frames with it. Any thread.

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Geometry.h"

#include <memory>

namespace platform {
class Image;
}

class QZVideoConverter {
public:
    // Draws image into a new transparent bitmap of newSize pixels (scale 1), through transform,
    // into newRect, sampled with interpolationQuality (the platform's numbers: 0 default,
    // 1 none, 2 low, 3 high, 4 medium). Geometry is bottom-up, as the platform's bitmap contexts:
    // the origin is the bitmap's lower-left corner and y grows upwards, and the image is drawn
    // upright. nullptr for a null image or a size that is not positive.
    static std::shared_ptr<platform::Image> resizedImage(const std::shared_ptr<platform::Image>& image,
                                                         platform::Size newSize,
                                                         const platform::Rect& newRect,
                                                         const platform::AffineTransform& transform,
                                                         int interpolationQuality);
};
