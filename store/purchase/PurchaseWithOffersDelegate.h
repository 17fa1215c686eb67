#pragma once

// PurchaseWithOffersDelegate: the host of a shop panel (the purchase screen). closePurchase is
// required; the others are optional and do nothing unless the host overrides them.

class PurchaseWithOffersDelegate {
public:
    virtual ~PurchaseWithOffersDelegate() = default;

    // The panel is done (bought, restored, cancelled or failed); the host removes the store.
    virtual void closePurchase() = 0;
    // The laid-out height of the panel's content.
    virtual void updateScrollViewContentSize(int height) { (void)height; }
    // The list is on screen (0.01 s after it was shown).
    virtual void afterPurchaseScreenShow() {}
};
