/*
 * Picks the analytics key by device idiom: Pad gets the tablet key, anything else the phone key.
 */
#include "marketing/QZFlurryIds.h"

#include "platform/device/DeviceProfile.h"

std::optional<std::string> QZFlurryIds::getFlurryId() {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    return std::string(tablet ? kTabletKey : kPhoneKey);
}
