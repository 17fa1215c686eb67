#pragma once

// QZAdAdapteriAds: the platform's own banner, present where the device offers it (DeviceProfile
// capability "iAdBanner"). The banner loads by itself once made; a later ask re-reports a banner
// it holds 0.1 s later.

#include "ads/networks/QZNetworkAdAdapter.h"

class QZAdAdapteriAds : public QZNetworkAdAdapter {
public:
    static constexpr const char* kCapability = "iAdBanner";
    // Systems that offer the banner initializer with an ad type.
    static constexpr const char* kAdTypeCapability = "iAdBannerAdType";

    using QZNetworkAdAdapter::QZNetworkAdAdapter;
    bool loadNewAd() override;
    platform::Rect getMaxAdSize(bool tablet, bool landscape) override;
    std::string className() const override { return "QZAdAdapteriAds"; }
};
