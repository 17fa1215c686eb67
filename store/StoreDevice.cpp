/*
 * Tells tablets from phones by the interface idiom, read only once the profile offers that query.
 */
#include "store/StoreDevice.h"

#include "platform/device/DeviceProfile.h"

bool StoreDevice::isTabletFamily() {
    const auto device = platform::DeviceProfile::current();
    return device.offers(platform::DeviceProfile::kUserInterfaceIdiom) &&
           device.userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}
