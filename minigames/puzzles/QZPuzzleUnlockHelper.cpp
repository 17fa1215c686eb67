/*
 * Answers from the progress store whether a picture may offer UNLOCK or UNLOCK ALL, and builds the
 * question popup already laid out over the screen that will show it. Both checks compare a
 * picture's index with the store's count of unlocked pictures: equal means the picture in
 * progress, greater means a later one. A subclass can make its own popup and still reuse the
 * layout step.
 */
#include "minigames/puzzles/QZPuzzleUnlockHelper.h"

#include "minigames/QZPuzzleData.h"
#include "minigames/puzzles/QZPuzzleUnlockPopup.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/QZViewController.h"
#include "shell/VessioAppDelegate.h"

#include "platform/store/PaymentQueue.h"

#include <bit>

std::shared_ptr<QZPuzzleUnlockHelper> QZPuzzleUnlockHelper::initWithPuzzleData(std::shared_ptr<QZPuzzleData> data) {
    auto helper = std::make_shared<QZPuzzleUnlockHelper>();
    helper->puzzleData_ = std::move(data);
    return helper;
}

platform::Color QZPuzzleUnlockHelper::popupBackgroundColor() {
    return platform::Color::rgba(13 / 255.0, 49 / 255.0, 82 / 255.0, 190 / 255.0);
}

void QZPuzzleUnlockHelper::layOutPopup(const std::shared_ptr<QZPuzzleUnlockPopup>& popup,
                                       QZViewController& delegate) {
    const platform::Size size = delegate.view()->frame().size;
    popup->loadViewWithFrame(platform::Rect::make(0, 0, size.width, size.height));
    popup->setBackgroundColor(popupBackgroundColor());
}

std::shared_ptr<QZPuzzleUnlockPopup>
QZPuzzleUnlockHelper::createPopupWithDelegate(const std::shared_ptr<QZViewController>& delegate,
                                              const std::string& analyticsId) {
    auto popup = QZPuzzleUnlockPopup::initWithDelegate(delegate, analyticsId);
    layOutPopup(popup, *delegate);
    return popup;
}

bool QZPuzzleUnlockHelper::canShowUnlockButtonOnPuzzle(unsigned index) {
    // With unlockedPuzzles() at 5, index 5 passes while 4 and 6 fail. Without a store nothing
    // passes.
    return puzzleData_ && index == puzzleData_->unlockedPuzzles();
}

void QZPuzzleUnlockHelper::buyUnlockAllPuzzlesPurchasePack(PurchaseCompletion completion,
                                                           const std::shared_ptr<QZViewController>& viewController) {
    (void)completion;
    (void)viewController;
}

bool QZPuzzleUnlockHelper::canShowUnlockAllButtonOnPuzzle(unsigned index) {
    // With 5 unlocked, index 5 stops here and 6 goes on, so no index passes both this check and
    // the UNLOCK one.
    if (!puzzleData_ || index <= puzzleData_->unlockedPuzzles())
        return false;
    auto app = VessioAppDelegate::getDelegate();
    if (app && app->isChildModeActive())
        return false;
    // Without an app delegate the shared observer answers instead; no observer at all counts as
    // offline.
    auto reach = app ? app->reachObserver() : QZReachabilityObserver::sharedObserver();
    if (!reach || !reach->hasInternetReachability())
        return false;
    return platform::PaymentQueue::canMakePayments();
}

unsigned QZPuzzleUnlockHelper::countHiddenParts() const {
    // The mask keeps nine bits, one per part, so the count can't exceed 9 and the unsigned
    // subtraction can't wrap. Revealed bits 0b111 leave 9 - 3 = 6 hidden; without a store all 9
    // count as hidden.
    const unsigned mask = puzzleData_ ? puzzleData_->revealedPuzzleParts() & 0x1FFu : 0;
    return 9 - static_cast<unsigned>(std::popcount(mask));
}
