/*
 * Picks the display family string by asking the device profile for its idiom first, then its
 * scale.
 */
#include "marketing/RiduZoviRido.h"

#include "platform/device/DeviceProfile.h"

std::string RiduZoviRido::getDisplayResolutionStr() {
    const auto& device = platform::DeviceProfile::current();
    if (device.userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad)
        return "1024";
    return device.scale() >= 2 ? "960" : "480";
}
