#pragma once

// PurchaseButtonWithOffers: a pack button that draws one item with its number image, including an
// app-install offer's icon with a plus sign before it, and declares the two hooks the shop panel
// uses on its rewarded-video button (empty here). Main thread only.

#include "store/purchase/PurchaseButton.h"

#include "platform/graphics/Geometry.h"

#include <optional>

class BubblePickerNumbers;
namespace platform {
class ImageView;
}

class PurchaseButtonWithOffers : public PurchaseButton {
public:
    static constexpr int kUnlimitedAmount = 999999;

    std::string className() const override { return "PurchaseButtonWithOffers"; }

    virtual void showSpinner(bool on) { (void)on; }
    virtual void setLabelText(const std::optional<std::string>& text) { (void)text; }

    // Adds the item at the position and returns its image view: an ordinary item with its number
    // image below it, or an offer's icon centred vertically with a plus sign between it and the
    // previous item.
    std::shared_ptr<platform::ImageView> presentItem(const PurchaseButtonItem& item, platform::Point position,
                                                     const BubblePickerNumbers& numbers, int imgCorrection,
                                                     int labelCorrection, int previousItemPosition);
};
