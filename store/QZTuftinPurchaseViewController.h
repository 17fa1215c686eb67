#pragma once

// QZTuftinPurchaseViewController: the product's store screen around a shop panel. It shows the
// toothpaste balance of the character status, and the text about removing ads in remove-ads
// mode. Its close button runs the close block (once per opening); the screen never dismisses
// itself: the opener does. Main thread only.

#include "shell/QZViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
} // namespace platform

class TuftinPurchaseWithOffers;

class QZTuftinPurchaseViewController : public QZViewController {
public:
    static constexpr const char* kCloseTitle = "Close";
    static constexpr const char* kRemoveAdsText = "Buy any pack and the ads are gone!";

    static std::shared_ptr<QZTuftinPurchaseViewController>
    initWithPurchaseButtonsView(std::shared_ptr<TuftinPurchaseWithOffers> panel);

    std::string className() const override { return "QZTuftinPurchaseViewController"; }

    bool removeAdsMode() const { return removeAdsMode_; }
    void setRemoveAdsMode(bool mode);
    void setOnCloseBlock(std::function<void()> block) { onCloseBlock_ = std::move(block); }

    // The close button's action: runs the close block, which is then gone.
    void close();

    const std::shared_ptr<TuftinPurchaseWithOffers>& purchaseButtonsView() const { return panel_; }
    const std::shared_ptr<platform::Label>& balanceLabel() const { return balanceLabel_; }
    const std::shared_ptr<platform::Label>& removeAdsLabel() const { return removeAdsLabel_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    // The toothpaste balance of the application's character status (0 without one).
    static int toothpasteBalance();

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void updateTexts();

    std::shared_ptr<TuftinPurchaseWithOffers> panel_;
    std::shared_ptr<platform::Label> balanceLabel_;
    std::shared_ptr<platform::Label> removeAdsLabel_;
    std::shared_ptr<platform::Button> closeButton_;
    std::function<void()> onCloseBlock_;
    bool removeAdsMode_ = false;
};
