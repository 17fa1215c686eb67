#pragma once

// QZVannicAdManager: this application's ad-network configuration. Until the ad networks are
// built, initAds records the call.

class QZVannicAdManager {
public:
    // Hands this application's ad-network ids to the ad layer.
    static void initAds();
};
