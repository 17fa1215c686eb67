#pragma once

// The widgets' art (the care widgets, the overlays): bundle images by their phone name, the
// "_ipad" form on tablets, the sizes the layouts derive from them (0 for a missing image, so a
// view without its picture collapses instead of failing), and values by device family.

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Image;
}

namespace shell::art {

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

// On a tablet (the pad idiom) the first value, else the second.
template <class T> T byFamily(T tablet, T phone) {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad
               ? tablet
               : phone;
}

} // namespace shell::art
