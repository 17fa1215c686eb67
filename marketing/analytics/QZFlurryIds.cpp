/*
 * Chooses between two fixed application keys by the device's interface idiom.
 */
#include "marketing/analytics/QZFlurryIds.h"

#include "platform/device/DeviceProfile.h"

std::optional<std::string> QZFlurryIds::getFlurryId() {
    const auto& device = platform::DeviceProfile::current();
    // The query is tested first, so the idiom is read only where the device offers it.
    const bool tablet = device.offers(platform::DeviceProfile::kUserInterfaceIdiom) &&
                        device.userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    return std::string(tablet ? kTabletKey : kPhoneKey);
}
