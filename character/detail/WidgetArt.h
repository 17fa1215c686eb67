#pragma once

// The care widgets' art: bundle images by their phone name, the "_ipad" form on tablets, and the
// sizes the layouts derive from them (0 for a missing image, so a view without its picture
// collapses instead of failing).

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Image;
}

namespace character::detail {

bool isTablet();
// A phone whose screen bounds are 568 points tall.
bool isTallPhone();
// The full-screen panels' size: 320 x 480 on phones, 320 x 568 on 568-pt phones, 768 x 1024 on
// tablets.
platform::Size fullScreenSize();

// "meter_bg.png" on phones, "meter_bg_ipad.png" on tablets.
std::string familyName(std::string_view phoneName);
std::shared_ptr<platform::Image> familyImage(std::string_view phoneName);
platform::Size sizeOf(const std::shared_ptr<platform::Image>& image);

} // namespace character::detail
