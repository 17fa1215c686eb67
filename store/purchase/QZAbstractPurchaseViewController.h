#pragma once

// QZAbstractPurchaseViewController: the full-screen store around a shop panel. It places the
// panel's view in a scroll view under a top bar with a close button (wired to the panel's
// closePurchaseView) and a balance counter following "balanceChanged", shows the remove-ads hint
// strip on request, and centres the panel's spinner and status text in the free area. Opened with
// a prepared pack it buys that pack at once without the list. It runs its close block once when
// the panel closes and never dismisses itself. The product subclass answers removeAdsText and
// balance. Set removeAdsMode, the close block and the prepared pack before the view loads.
// Main thread only.

#include "scene/RewardsBubbleHost.h"
#include "shell/QZViewController.h"
#include "store/purchase/PurchaseWithOffersDelegate.h"

#include "platform/ui/views/AlertView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class ScrollView;
} // namespace platform

class PurchasePack;
class PurchaseWithOffers;
class QZLabel;
class QZWardrobeCategoryBalance;

class QZAbstractPurchaseViewController : public QZViewController,
                                         public PurchaseWithOffersDelegate,
                                         public platform::AlertViewDelegate,
                                         public RewardsBubbleHost {
public:
    static constexpr const char* kUnavailableText = "Sorry, you cannot complete this in-app purchase at the moment.";

    ~QZAbstractPurchaseViewController() override;

    std::string className() const override { return "QZAbstractPurchaseViewController"; }

    // Keeps the panel and becomes its delegate; the pack (or null) is bought once shown.
    void initWithPurchaseButtonsView(std::shared_ptr<PurchaseWithOffers> panel,
                                     std::shared_ptr<PurchasePack> pack = nullptr);

    void loadView() override;
    void viewDidLoad() override;

    // Hooks; the base raises NSInternalInconsistencyException "Not implemented".
    virtual std::string removeAdsText();
    virtual int balance();
    void updateBalance();

    void updateScrollViewContentSize(int height) override;
    void afterPurchaseScreenShow() override;
    void processIapFailure();
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    // Runs the close block once (the screen kept alive to the end of the run-loop turn).
    void closePurchase() override;
    std::optional<bool> isViewVisibleForRewards() override { return true; }

    bool removeAdsMode() const { return removeAdsMode_; }
    void setRemoveAdsMode(bool mode) { removeAdsMode_ = mode; }
    void setOnCloseBlock(std::function<void()> block) { onCloseBlock_ = std::move(block); }
    bool hasOnCloseBlock() const { return static_cast<bool>(onCloseBlock_); }
    const std::shared_ptr<PurchaseWithOffers>& purchaseButtonsView() const { return purchaseButtonsView_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::Button>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<QZWardrobeCategoryBalance>& balanceCounter() const { return balanceCounter_; }
    const std::shared_ptr<platform::ImageView>& header() const { return header_; }
    const std::shared_ptr<platform::ImageView>& instructionsBg() const { return instructionsBg_; }
    const std::shared_ptr<QZLabel>& instrLabel() const { return instrLabel_; }
    const std::shared_ptr<PurchasePack>& purchasePack() const { return purchasePack_; }

protected:
    QZAbstractPurchaseViewController() = default;

private:
    bool removeAdsMode_ = false;
    std::function<void()> onCloseBlock_;
    std::shared_ptr<PurchaseWithOffers> purchaseButtonsView_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Button> closeBtn_;
    std::shared_ptr<QZWardrobeCategoryBalance> balanceCounter_;
    std::shared_ptr<platform::ImageView> header_;
    std::shared_ptr<platform::ImageView> instructionsBg_;
    std::shared_ptr<QZLabel> instrLabel_;
    std::shared_ptr<PurchasePack> purchasePack_;
};
