#pragma once

// QZVannicAdManager: this application's ad-network configuration. Until the ad networks are
// built, initAds records the call.

#include <optional>
#include <string>
#include <vector>

class QZVannicAdManager {
public:
    // The offline default banner's image name for the device: "qzad_default" with "_ipad" on a
    // tablet and "@2x" on a retina screen, ".png".
    static std::optional<std::vector<std::string>> getQZAdDefaultImageNames();

    // Hands this application's ad-network ids to the ad layer.
    static void initAds();
};
