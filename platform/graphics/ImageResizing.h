#pragma once

// Resizing a picture again where only part of it changed since the last resize.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <memory>

namespace platform {

// The same pixels as image.resized(previous's pixel size, interpolation), made from `previous`:
// the resize of a picture of image's size that differs from image only inside `changed` (image's
// pixels). Only the part of the result those pixels reach is resampled, the rest is copied, so a
// video frame that moves a small sprite over a kept background costs that much. nullptr for an
// empty image or previous. Safe on any thread.
std::shared_ptr<Image> resizedFrom(const Image& image, const Image& previous, const Rect& changed,
                                   Interpolation interpolation = Interpolation::medium);

} // namespace platform
