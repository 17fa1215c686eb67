#pragma once

// QZTuftinPurchaseButton: the product's pack button: the unlock-all-puzzles text and picture on
// two lines, the push picture, and the no-ads line on the toothpaste packs. Main thread only.

#include "store/purchase/QZAbstractPurchaseButton.h"

#include <memory>

class QZTuftinPurchaseButton : public QZAbstractPurchaseButton {
public:
    static std::shared_ptr<QZTuftinPurchaseButton> initWithPack(std::shared_ptr<PurchasePack> pack, int type);

    std::string className() const override { return "QZTuftinPurchaseButton"; }

    std::optional<std::string> findPackText(int type, const std::shared_ptr<PurchasePack>& pack) override;
    std::shared_ptr<platform::Image> findPackImage(int type) override;
    bool showDoubleLinedLabel(int type) override;
    bool showNoAdsLabel(int type) override;
};
