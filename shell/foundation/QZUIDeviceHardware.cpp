/*
 * Turns the current device's model identifier into a small number by searching a fixed table from
 * the top.
 */
#include "shell/foundation/QZUIDeviceHardware.h"

#include "platform/device/DeviceProfile.h"

#include <array>
#include <string_view>

namespace {

struct ModelCode {
    std::string_view model;
    int code;
};

constexpr std::array<ModelCode, 9> kModelCodes{{
    {"iPhone1,1", 1},
    {"iPhone1,2", 2},
    {"iPhone2,1", 3},
    {"iPhone3,1", 4},
    {"iPod1,1", 5},
    {"iPod2,1", 6},
    {"iPod3,1", 7},
    {"iPod4,1", 8},
    {"i386", 9},
}};

} // namespace

std::string QZUIDeviceHardware::platform() {
    std::string model = platform::DeviceProfile::current().modelIdentifier();
    return model.empty() ? "f" : model;
}

int QZUIDeviceHardware::platformString() {
    const std::string model = platform();
    // The whole text must match: "iPhone3,1" gives 4, while "iPhone3,2", or the "f" used for an
    // empty identifier, falls through to 0.
    for (const auto& entry : kModelCodes)
        if (entry.model == model)
            return entry.code;
    return 0;
}
