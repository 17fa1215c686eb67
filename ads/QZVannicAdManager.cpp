#include "ads/QZVannicAdManager.h"

#include "ads/AdsGlobals.h"

#include "platform/device/DeviceProfile.h"

void QZVannicAdManager::initAds() {
    ++AdsGlobals::shared().adNetworkIdsHandedCount;
}

std::optional<std::vector<std::string>> QZVannicAdManager::getQZAdDefaultImageNames() {
    const auto& device = platform::DeviceProfile::current();
    std::string name = "qzad_default";
    if (device.userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad)
        name += "_ipad";
    if (device.scale() > 1)
        name += "@2x";
    return std::vector<std::string>{name + ".png"};
}
