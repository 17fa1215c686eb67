#pragma once

// Bundle images chosen by device family, for the screens that name a phone and a tablet picture.

#include "platform/graphics/Geometry.h"

#include <memory>

namespace platform {
class Image;
} // namespace platform

namespace shell::detail {

// The first name on a tablet, else the second; nullptr when the image is missing.
std::shared_ptr<platform::Image> familyImage(const char* tablet, const char* phone);
// The image's size in points; zero for none.
platform::Size sizeOf(const std::shared_ptr<platform::Image>& image);

} // namespace shell::detail
