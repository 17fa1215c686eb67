/*
 * Adds toothpaste prices and the unlock-all pack to the base helper's rules. Each visibility check
 * tests its own condition first and then hands on to the base check, so it can only narrow what
 * the base allows. The price follows the parts still hidden in the progress data chosen when the
 * helper is made. The unlock-all purchase runs on a presented screen whose close block reports the
 * outcome.
 */
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"

#include "minigames/MinigameStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockPopup.h"
#include "shell/QZViewController.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/QZTuftinPurchaseViewController.h"
#include "store/StoreConstants.h"
#include "store/purchase/TuftinPurchaseWithOffers.h"

#include "platform/device/DeviceProfile.h"

std::shared_ptr<QZTuftinPuzzleUnlockHelper>
QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(std::shared_ptr<MinigameStatus> status) {
    auto helper = std::make_shared<QZTuftinPuzzleUnlockHelper>();
    // The puzzle manager's data is preferred; the status itself, which is also puzzle data, stands
    // in when there is no manager or it has none. With a null status both members stay null and
    // the checks answer no.
    if (status && status->puzzleManager())
        helper->puzzleData_ = status->puzzleManager()->data();
    if (!helper->puzzleData_)
        helper->puzzleData_ = status;
    helper->status_ = std::move(status);
    return helper;
}

std::string QZTuftinPuzzleUnlockHelper::unlockAllProductId() {
    const bool tablet = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    return tablet ? kUnlockAllProductTablet : kUnlockAllProductPhone;
}

std::shared_ptr<QZPuzzleUnlockPopup>
QZTuftinPuzzleUnlockHelper::createPopupWithDelegate(const std::shared_ptr<QZViewController>& delegate,
                                                    const std::string& analyticsId) {
    auto popup = QZTuftinPuzzleUnlockPopup::initWithDelegate(delegate, analyticsId);
    // Must come before the layout, which builds the question: its text takes the price from the
    // helper.
    popup->setHelper(std::static_pointer_cast<QZTuftinPuzzleUnlockHelper>(shared_from_this()));
    layOutPopup(popup, *delegate);
    return popup;
}

bool QZTuftinPuzzleUnlockHelper::canShowUnlockButtonOnPuzzle(unsigned index) {
    auto app = VessioAppDelegate::getDelegate();
    // Outside child mode the button stays even when toothpaste is short, because YES then leads to
    // the purchase screen.
    if (app && app->childMode() && !hasEnoughToothpastesForPuzzleUnlock())
        return false;
    return QZPuzzleUnlockHelper::canShowUnlockButtonOnPuzzle(index);
}

bool QZTuftinPuzzleUnlockHelper::canShowUnlockAllButtonOnPuzzle(unsigned index) {
    auto packs = PurchasePacks::sharedPacks();
    auto pack = packs ? packs->getPackWithId(unlockAllProductId()) : nullptr;
    // Finding the product in the table isn't enough: the pack must also contain the unlock-all
    // item.
    if (!pack || pack->getItemAmount(kItemUnlockAllPuzzles) < 1)
        return false;
    return QZPuzzleUnlockHelper::canShowUnlockAllButtonOnPuzzle(index);
}

bool QZTuftinPuzzleUnlockHelper::hasEnoughToothpastesForPuzzleUnlock() const {
    if (!status_)
        return false;
    if (status_->hasInfinityPack())
        return true;
    const long long count = status_->toothpasteCount();
    // With 6 parts hidden the price is 12, so a count of 12 suffices and 11 doesn't. With none
    // hidden the price is 0 and a count of 0 is enough.
    return count >= 0 && count >= static_cast<long long>(calculateToothpastesForPuzzleUnlock());
}

void QZTuftinPuzzleUnlockHelper::buyUnlockAllPuzzlesPurchasePack(PurchaseCompletion completion,
                                                                 const std::shared_ptr<QZViewController>& viewController) {
    if (!viewController)
        return;
    auto panel = QZTuftinPuzzleUnlockPopup::makePurchasePanel();
    auto packs = PurchasePacks::sharedPacks();
    auto pack = packs ? packs->getPackWithId(unlockAllProductId()) : nullptr;
    auto screen = QZTuftinPurchaseViewController::initWithPurchaseButtonsView(panel, pack);
    screen->setRemoveAdsMode(false);
    // The screen holds the close block, so a strong pointer to the screen inside it would keep the
    // screen alive for good. The status and the completion are captured themselves, not through
    // the helper, so the block works even if the helper is gone by then.
    std::weak_ptr<QZTuftinPurchaseViewController> weakScreen = screen;
    auto status = status_;
    screen->setOnCloseBlock([weakScreen, status, completion = std::move(completion)] {
        auto shown = weakScreen.lock();
        if (!shown)
            return;
        shown->dismissCompatibleViewControllerAnimated(true, [status, completion] {
            // Read only after the dismissal, so a pack bought on the screen counts. A null status
            // gives false.
            if (completion)
                completion(status && status->hasUnlockAllPuzzles());
        });
    });
    viewController->presentCompatibleViewController(screen, true);
}
