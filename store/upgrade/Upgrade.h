#pragma once

// Upgrade: the no-ads upgrade screen, presented modally by its delegate (the scene). Over the
// scene's resting picture and the background it offers a "No ads" badge, an optional title, the
// small animated kitten (upgradeAnimationView, when the owner sets one before the view loads),
// OK, the restore link and a close button. It owns the store engine (Purchase), registered with
// the payment queue for the screen's life. OK (or a tap on the kitten) buys; in child mode, unless
// the screen was opened from the owner's alert, the child-mode gate comes first and its cancel
// closes the screen. The restore link restores, never gated. Offline or with payments disabled an
// alert says so and the screen stays offered; otherwise the offer and the badge go and the
// spinner behind them shows while the store works. A bought or restored upgrade switches the delegate to the no-ads state, reports
// "AdsRemoved" {"method": "upgrade pack"} and "UpgradeCompleted", runs the delegate's sound
// conversion on a background thread and then closes. A failure shows the "Info" alert (tag 88)
// and closes when it is dismissed. Closing sends the delegate upgradeVannicCharacterClose with
// the screen, once; the delegate dismisses it. Main thread only.

#include "store/purchase/Purchase.h"

#include "scene/UpgradeDelegate.h"

#include "shell/QZViewController.h"

#include "platform/ui/views/AlertView.h"

#include <memory>
#include <string>

namespace platform {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class View;
}

class QZChildModeInstructionsControl;
class SimpleAnimationViewController;
class Upgrade;

class Upgrade : public QZViewController, public PurchaseDelegate, public platform::AlertViewDelegate {
public:
    static constexpr const char* kCloseTitle = "Close";
    static constexpr int kNoInternetAlertTag = 1051;
    static constexpr int kFailureAlertTag = 88;
    static constexpr double kChildModeGateFadeIn = 0.5;

    // The delegate is not retained. The engine observes the payment queue from here on.
    static std::shared_ptr<Upgrade> initWithDelegate(std::weak_ptr<UpgradeDelegate> delegate);
    ~Upgrade() override;

    std::shared_ptr<UpgradeDelegate> delegate() const { return delegate_.lock(); }
    bool shouldShowChildModeInstruction() const { return shouldShowChildModeInstruction_; }
    void setShouldShowChildModeInstruction(bool show) { shouldShowChildModeInstruction_ = show; }
    bool openedViaAlertView() const { return openedViaAlertView_; }
    void setOpenedViaAlertView(bool opened) { openedViaAlertView_ = opened; }
    const std::shared_ptr<Purchase>& purchase() const { return purchase_; }
    // The animated kitten; set before the view loads. Without one the screen shows no kitten.
    const std::shared_ptr<SimpleAnimationViewController>& upgradeAnimationView() const { return upgradeAnimationView_; }
    void setUpgradeAnimationView(std::shared_ptr<SimpleAnimationViewController> controller) {
        upgradeAnimationView_ = std::move(controller);
    }
    // Shows the text in the title label (and keeps it as the controller's title).
    void setTitle(std::string text);

    // OK: buys, behind the child-mode gate when child mode is on and the screen was not opened
    // from the owner's alert.
    void touhedYes();
    // The restore link: restores.
    void touhedRestore();
    // The close button.
    void touhedNo();
    void makeInAppPurchaseWithRestore(bool restore);
    // Reports the close once.
    void closeUpgradeView();
    void close() { touhedNo(); }
    bool isClosed() const { return closed_; }
    // The store works: the offer is taken away until the screen closes.
    bool isWorking() const { return working_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<platform::Button>& btnYes() const { return yesButton_; }
    const std::shared_ptr<platform::Button>& restoreButton() const { return restoreButton_; }
    // The offer: close, OK, restore, title and kitten; taken away while the store works and at
    // the close.
    const std::shared_ptr<platform::View>& purchaseView() const { return purchaseView_; }
    const std::shared_ptr<platform::ImageView>& scenePicture() const { return scenePicture_; }
    const std::shared_ptr<platform::ImageView>& backgroundPicture() const { return backgroundPicture_; }
    const std::shared_ptr<platform::ActivityIndicator>& activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<platform::Label>& titleLbl() const { return titleLbl_; }
    // The badge picture, with the turned "No ads" label inside.
    const std::shared_ptr<platform::ImageView>& imgNoAds() const { return imgNoAds_; }
    const std::shared_ptr<platform::Label>& noAdsLabel() const { return noAdsLabel_; }
    // The child-mode gate while it is up.
    const std::shared_ptr<QZChildModeInstructionsControl>& childModeGate() const { return childModeGate_; }

    // ---- PurchaseDelegate
    bool upgradeDidFinished() override;
    bool upgradeDidFailedWithMsg(const std::string& message) override;
    // ---- AlertViewDelegate: the failure alert's dismissal closes the screen.
    void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "Upgrade"; }

private:
    void showChildModeGate();
    void removeChildModeGate();
    void pauseCharacter();
    void layOutBadge(bool tablet, bool tall);

    std::weak_ptr<UpgradeDelegate> delegate_;
    std::shared_ptr<Purchase> purchase_;
    std::shared_ptr<platform::View> purchaseView_;
    std::shared_ptr<platform::Button> closeButton_;
    std::shared_ptr<platform::Button> yesButton_;
    std::shared_ptr<platform::Button> restoreButton_;
    std::shared_ptr<platform::ImageView> scenePicture_;
    std::shared_ptr<platform::ImageView> backgroundPicture_;
    std::shared_ptr<platform::ActivityIndicator> activityIndicator_;
    std::shared_ptr<platform::Label> titleLbl_;
    std::shared_ptr<platform::ImageView> imgNoAds_;
    std::shared_ptr<platform::Label> noAdsLabel_;
    std::shared_ptr<SimpleAnimationViewController> upgradeAnimationView_;
    std::shared_ptr<QZChildModeInstructionsControl> childModeGate_;
    std::string titleText_;
    // The screen keeps itself while its failure alert is up.
    std::shared_ptr<Upgrade> keptForAlert_;
    bool shouldShowChildModeInstruction_ = false;
    bool openedViaAlertView_ = false;
    bool closed_ = false;
    bool working_ = false;
};
