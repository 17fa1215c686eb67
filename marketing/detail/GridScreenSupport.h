#pragma once

// What the native grid screen's views share: the device family and orientation they lay out for,
// and the bundle folder of their pictures. Main thread only.

#include "platform/device/DeviceProfile.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/InterfaceOrientation.h"

#include <string>
#include <string_view>

namespace marketing::detail {

inline constexpr const char* kGridImagesFolder = "QZResources.bundle/images/";

inline bool isPadIdiom() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// A phone whose status bar lies in either landscape orientation.
inline bool isPhoneLandscape() {
    return !isPadIdiom() && platform::isLandscape(platform::Application::shared().statusBarOrientation());
}

inline std::string gridImagePath(std::string_view name) { return std::string(kGridImagesFolder) + std::string(name); }

} // namespace marketing::detail
