#pragma once

// Sizes and art of the character's views by device family.

#include "platform/device/DeviceProfile.h"

namespace character::detail {

// On a tablet (the pad idiom) the first value, else the second.
template <class T> T byFamily(T tablet, T phone) {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad
               ? tablet
               : phone;
}

} // namespace character::detail
