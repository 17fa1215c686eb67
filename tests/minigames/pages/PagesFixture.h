#pragma once

// The puzzle pages' fixture: the store fixture (home, store simulator, pack table with a
// toothpaste pack of 10 and the unlock-all pack, status, purchase manager, reachability switch)
// over the generated bundle, with a host screen that shows unlock popups and writes down what
// they report, in order.

#include "../../store/purchase/PurchaseFixture.h"

#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZPuzzleUnlockPopup.h"
#include "minigames/puzzles/QZPuzzleUnlockPopupDelegate.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"
#include "shell/QZViewController.h"
#include "store/purchase/QZTuftinPurchaseViewController.h"
#include "store/purchase/TuftinPurchaseWithOffers.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/store/PaymentQueue.h"
#include "platform/ui/views/Button.h"

#include <string>
#include <vector>

namespace pages_test {

class PopupHost : public QZViewController, public QZPuzzleUnlockPopupDelegate {
public:
    void onUnlockPuzzlePopupClose(const std::shared_ptr<QZPuzzleUnlockPopup>& popup) override {
        events.push_back("close");
        popup->removeFromSuperview();
    }
    void didUnlockPuzzlePopup(const std::shared_ptr<QZPuzzleUnlockPopup>& popup, unsigned result) override {
        (void)popup;
        events.push_back("result " + std::to_string(result));
        // The popup is gone from the screen before its result arrives.
        presentedOnResult = presentedViewController() != nullptr;
    }
    std::vector<std::string> events;
    bool presentedOnResult = false;
};

class PagesFixture : public PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
            QZAppsGrid::dataFilePath(),
            std::string(R"({"iapuPacks": [{"id": ")") + kSmall +
                R"(", "price": "0.99", "items": [{"name": "toothpaste", "amount": "10"}]}, {"id": ")" + kUnlock +
                R"(", "price": "1.99", "items": [{"name": "unlockAllPuzzles", "amount": "1"}]}]})"));
        relaunch();
        store_->setDefaultOutcome(platform::PaymentOutcome::purchased(0));
        host_ = std::make_shared<PopupHost>();
        window()->setRootViewController(host_);
        runFor(0.1);
        helper_ = QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status_);
    }
    void TearDown() override {
        popup_.reset();
        helper_.reset();
        host_.reset();
        PurchaseFixture::TearDown();
    }

    void setProgress(unsigned unlocked, unsigned mask) {
        status_->setUnlockedPuzzles(unlocked);
        status_->setRevealedPuzzleParts(mask);
    }
    void setToothpaste(int count) { status_->addToothpastes(count - status_->toothpasteCount()); }
    void setInternet(bool on) { reach_->setStatus(on ? platform::NetworkStatus::Wifi : platform::NetworkStatus::None); }
    static void setChildMode(bool on) { VessioAppDelegate::getDelegate()->setChildMode(on); }

    // A popup from the helper, on the host's view.
    std::shared_ptr<QZPuzzleUnlockPopup> openPopup(const std::string& where = "gallery") {
        popup_ = helper_->createPopupWithDelegate(host_, where);
        host_->view()->addSubview(popup_);
        runFor(0.1);
        return popup_;
    }
    void press(const std::shared_ptr<platform::Button>& button) {
        button->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
        runFor(1);
    }
    std::shared_ptr<QZTuftinPurchaseViewController> purchaseScreen() const {
        return std::dynamic_pointer_cast<QZTuftinPurchaseViewController>(host_->presentedViewController());
    }
    // Bought through the store's queue while the screen shows.
    void buy(const std::string& product) {
        platform::PaymentQueue::defaultQueue().addPayment({product});
        runFor(1);
    }

    std::shared_ptr<PopupHost> host_;
    std::shared_ptr<QZTuftinPuzzleUnlockHelper> helper_;
    std::shared_ptr<QZPuzzleUnlockPopup> popup_;
};

} // namespace pages_test
