#pragma once

// QZTuftinPurchaseViewController: the product's store screen: the toothpaste balance of the
// character status and the remove-ads hint text. Main thread only.

#include "store/purchase/QZAbstractPurchaseViewController.h"

#include <memory>

class QZTuftinPurchaseViewController : public QZAbstractPurchaseViewController {
public:
    static constexpr const char* kRemoveAdsText = "Buy any amount of toothpastes to remove ads";

    QZTuftinPurchaseViewController() = default;

    static std::shared_ptr<QZTuftinPurchaseViewController>
    initWithPurchaseButtonsView(std::shared_ptr<PurchaseWithOffers> panel);
    static std::shared_ptr<QZTuftinPurchaseViewController>
    initWithPurchaseButtonsView(std::shared_ptr<PurchaseWithOffers> panel, std::shared_ptr<PurchasePack> pack);

    std::string className() const override { return "QZTuftinPurchaseViewController"; }

    std::string removeAdsText() override;
    int balance() override;
};
