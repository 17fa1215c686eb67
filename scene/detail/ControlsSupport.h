#pragma once

// What the scene's controls ask of the device, the application delegate and the outside
// services, in one place.

#include <string>

namespace scene::detail {

bool isTablet();
// The reachability observer's answer.
bool hasInternetReachability();
// The device's name for an image: the tablet one on a tablet.
inline const char* byDevice(const char* tablet, const char* phone) {
    return isTablet() ? tablet : phone;
}
// An alert without title, the localized message and one "OK" button; nobody is told the answer.
void showMessageAlert(const std::string& message);

} // namespace scene::detail
