#pragma once

// AppCircleOffer: one app-install offer (an app recommended by the offer service, or a
// two-for-one offer of the grid) as the shop shows it. A plain value object, main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
}

class AppCircleOffer : public platform::Object {
public:
    // One recommendation object: "@actionUrl", "@appName", "@appIconUrl", "@description" (texts
    // only; anything else stays empty).
    static std::shared_ptr<AppCircleOffer> initWithDictionary(const platform::Value& recommendation);

    std::string className() const override { return "AppCircleOffer"; }

    // Asks the system to open referralUrl; false without one or when the system refuses.
    bool openDownloadURL() const;
    // No network hands out ready-made ad views here.
    std::shared_ptr<platform::View> getTapJoyAd() const { return nullptr; }

    std::optional<std::string> appId;
    std::optional<std::string> appName;
    std::shared_ptr<platform::Image> appIcon;
    // Opens the offer.
    std::optional<std::string> referralUrl;
    std::optional<double> appPrice;
    std::optional<std::string> appDescription;
    std::optional<std::string> appIconURL;
    bool isTapJoyOffer = false;
    bool isAppsGridOffer = false;
    std::shared_ptr<platform::View> adView;
};
