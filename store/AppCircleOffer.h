#pragma once

// AppCircleOffer: one app-install offer (an app of another maker, or a two-for-one offer of the
// grid) as the shop shows it on a pack button. For now only its fields; the offer services fill
// them. A plain value object, main thread only.

#include "platform/core/Object.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

class AppCircleOffer : public platform::Object {
public:
    std::string className() const override { return "AppCircleOffer"; }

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
};
