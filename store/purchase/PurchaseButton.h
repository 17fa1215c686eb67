#pragma once

// PurchaseButton: the base of every pack button: the buy background, a price badge with the
// price and, when showNoAdsBadge says so, the "no ads" badge. Its tag is the purchase type.
// Main thread only.

#include "platform/ui/views/Button.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PurchaseButtonItem;

class PurchaseButton : public platform::Button {
public:
    // The target's action (buttonSelected:), sent on touch-down with the button.
    using Selected = std::function<void(const std::shared_ptr<platform::Button>&)>;

    PurchaseButton() : platform::Button(platform::ButtonType::custom) {}

    std::string className() const override { return "PurchaseButton"; }

    // Frame, then tag, then the basic look, then the items.
    void initWithFrame(const platform::Rect& frame, const std::vector<PurchaseButtonItem>& items,
                       const std::string& price, int tag, Selected target);
    virtual void presentItems(const std::vector<PurchaseButtonItem>& items) { (void)items; }
    virtual bool showNoAdsBadge() { return false; }
    // Background "buttonBuy", the badge with the price centred on it, the optional no-ads badge.
    void initBasicButtonWithPrice(const std::string& price, Selected target);

    const std::shared_ptr<platform::View>& badge() const { return badge_; }
    const std::shared_ptr<platform::View>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<platform::View>& noAdsBadge() const { return noAdsBadge_; }

protected:
    static bool isPad();

private:
    std::shared_ptr<platform::View> badge_;
    std::shared_ptr<platform::View> priceLabel_;
    std::shared_ptr<platform::View> noAdsBadge_;
};
