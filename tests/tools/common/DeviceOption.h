#pragma once

// The --device iphone|iphone5|ipad [--retina] choice of the toilet game tools.

#include "platform/device/DeviceProfile.h"

#include <string>

namespace tools {

inline bool isDeviceName(const std::string& name) { return name == "iphone" || name == "iphone5" || name == "ipad"; }

// The 4-inch phone is always retina.
inline platform::DeviceProfile::Kind deviceKind(const std::string& name, bool retina) {
    using Kind = platform::DeviceProfile::Kind;
    if (name == "ipad")
        return retina ? Kind::RetinaPad : Kind::Pad;
    if (name == "iphone")
        return retina ? Kind::RetinaPhone : Kind::Phone;
    return Kind::RetinaPhone4Inch;
}

} // namespace tools
