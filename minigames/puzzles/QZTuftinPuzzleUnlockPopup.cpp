/*
 * Puts a toothpaste price in the question and turns YES into a payment, a purchase screen or an
 * offline alert. With enough toothpaste YES pays and then reports; otherwise the popup waits
 * beneath the purchase screen, and the status at its close decides the result. The price and the
 * balance come from the helper, which is held weakly, so the steps that need it check that it is
 * still there.
 */
#include "minigames/puzzles/QZTuftinPuzzleUnlockPopup.h"

#include "minigames/MinigameStatus.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/QZViewController.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/QZTuftinPurchaseViewController.h"
#include "store/purchase/TuftinPurchaseWithOffers.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Format.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/ui/views/AlertView.h"

namespace {

std::string localized(const std::string& text) {
    return platform::Bundle::main().localizedString(text);
}

bool online() {
    auto app = VessioAppDelegate::getDelegate();
    auto reach = app ? app->reachObserver() : QZReachabilityObserver::sharedObserver();
    return reach && reach->hasInternetReachability();
}

} // namespace

std::shared_ptr<QZTuftinPuzzleUnlockPopup>
QZTuftinPuzzleUnlockPopup::initWithDelegate(const std::shared_ptr<QZViewController>& delegate,
                                            const std::string& analyticsId) {
    return makePopup<QZTuftinPuzzleUnlockPopup>(delegate, analyticsId);
}

// Static because the helper's unlock-all purchase opens the same panel without a popup.
std::shared_ptr<TuftinPurchaseWithOffers> QZTuftinPuzzleUnlockPopup::makePurchasePanel() {
    auto panel = TuftinPurchaseWithOffers::initWithType(0);
    panel->setUserHasEnoughCoins(true);
    panel->initPurchasePacksWithOffers(false, true);
    return panel;
}

std::string QZTuftinPuzzleUnlockPopup::createText() {
    auto helper = helper_.lock();
    auto status = helper ? helper->characterStatus() : nullptr;
    if (!helper || (status && status->hasInfinityPack()))
        return localized(kQuestion);
    // The localized text serves as the format string, so each translation has to take exactly one
    // int: 6 hidden parts give 12.
    return platform::format(localized(kPricedQuestion).c_str(), static_cast<int>(helper->calculateToothpastesForPuzzleUnlock()));
}

void QZTuftinPuzzleUnlockPopup::payForUnlock() {
    auto helper = helper_.lock();
    if (!helper)
        return;
    // Read once before paying, so the payment and the logged event carry the same amount.
    const unsigned price = helper->calculateToothpastesForPuzzleUnlock();
    if (auto status = helper->characterStatus())
        status->payToothpastesForPuzzleUnlock(static_cast<int>(price));
    logAnalyticsEventToothpastesUsed(price);
}

void QZTuftinPuzzleUnlockPopup::onYesPress() {
    auto self = shared_from_this();
    auto helper = helper_.lock();
    // purchaseOpen_ is checked as well because the popup isn't finished while the purchase screen
    // is up, and another YES would open a second one.
    if (purchaseOpen_ || isFinished() || !helper)
        return;
    if (helper->hasEnoughToothpastesForPuzzleUnlock()) {
        // Paid before the base class reports, so the delegate hears of the unlock only after the
        // payment.
        payForUnlock();
        QZPuzzleUnlockPopup::onYesPress();
        return;
    }
    openPurchase();
}

void QZTuftinPuzzleUnlockPopup::openPurchase() {
    // Offline, or with no screen to present on, the popup stays unanswered and YES can be pressed
    // again.
    if (!online()) {
        auto alert = platform::AlertView::create(localized(kNoInternetTitle), localized(kNoInternetMessage), {},
                                                 localized("OK"));
        alert->show();
        return;
    }
    auto controller = delegateController();
    if (!controller)
        return;
    auto screen = QZTuftinPurchaseViewController::initWithPurchaseButtonsView(makePurchasePanel());
    screen->setRemoveAdsMode(false);
    // Weak because the screen holds the block, and a strong pointer would make the screen keep
    // itself alive.
    std::weak_ptr<QZTuftinPurchaseViewController> weakScreen = screen;
    // The popup stays under the screen until its close: the block keeps it alive till then.
    auto self = std::static_pointer_cast<QZTuftinPuzzleUnlockPopup>(shared_from_this());
    screen->setOnCloseBlock([self, weakScreen] {
        if (auto shown = weakScreen.lock())
            self->afterPurchase(shown);
    });
    purchaseOpen_ = true;
    controller->presentCompatibleViewController(screen, true);
}

void QZTuftinPuzzleUnlockPopup::afterPurchase(const std::shared_ptr<QZTuftinPurchaseViewController>& screen) {
    auto self = std::static_pointer_cast<QZTuftinPuzzleUnlockPopup>(shared_from_this());
    auto helper = helper_.lock();
    auto status = helper ? helper->characterStatus() : nullptr;
    unsigned result = kResultDeclined;
    // Asked before the balance, so no toothpaste is spent on one picture when all are unlocked. If
    // the helper is gone, the result stays declined.
    if (status && status->hasUnlockAllPuzzles()) {
        result = kResultUnlockedAll;
    } else if (helper && helper->hasEnoughToothpastesForPuzzleUnlock()) {
        payForUnlock();
        result = kResultUnlocked;
    }
    // From here closed_ turns further answers away, so purchaseOpen_ can be cleared without
    // leaving a gap.
    reportClosed();
    purchaseOpen_ = false;
    // The result waits for the dismissal, and the captured pointer keeps the popup alive until
    // then, even if the delegate lets go of it on the close.
    screen->dismissCompatibleViewControllerAnimated(true, [self, result] { self->reportResult(result); });
}

void QZTuftinPuzzleUnlockPopup::logAnalyticsEventToothpastesUsed(unsigned count) {
    // The amount is sent as text, together with the analytics id the popup was made with.
    platform::AnalyticsService::current()->logEvent(
        kAnalyticsEvent, platform::Dictionary{{"toothpastes", platform::format("%d", static_cast<int>(count))},
                                              {"where", analyticsId()}});
}
