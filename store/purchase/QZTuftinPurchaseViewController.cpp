/*
 * Builds the product's store screen around a panel of purchase buttons and supplies its hint text
 * and balance. Both factories end in the two-argument one, which creates the screen and then runs
 * the base class's set-up. The balance is read from the application's character status on each
 * call and is not kept here.
 */
#include "store/purchase/QZTuftinPurchaseViewController.h"

#include "store/status/QZCharacterStatusWithRewards.h"
#include "store/StoreConstants.h"

#include "shell/VessioAppDelegate.h"

#include "platform/foundation/files/Bundle.h"

std::shared_ptr<QZTuftinPurchaseViewController>
QZTuftinPurchaseViewController::initWithPurchaseButtonsView(std::shared_ptr<PurchaseWithOffers> panel) {
    return initWithPurchaseButtonsView(std::move(panel), nullptr);
}

std::shared_ptr<QZTuftinPurchaseViewController>
QZTuftinPurchaseViewController::initWithPurchaseButtonsView(std::shared_ptr<PurchaseWithOffers> panel,
                                                            std::shared_ptr<PurchasePack> pack) {
    auto screen = std::make_shared<QZTuftinPurchaseViewController>();
    // The base class must be named: the static factories hide its method of the same name, and an
    // unqualified call would pick the factory again and recurse.
    screen->QZAbstractPurchaseViewController::initWithPurchaseButtonsView(std::move(panel), std::move(pack));
    return screen;
}

std::string QZTuftinPurchaseViewController::removeAdsText() {
    return platform::Bundle::main().localizedString(kRemoveAdsText);
}

// Without a delegate, or with a status that has no rewards part, the balance is 0.
int QZTuftinPurchaseViewController::balance() {
    auto delegate = VessioAppDelegate::getDelegate();
    auto status = delegate
                      ? std::dynamic_pointer_cast<QZCharacterStatusWithRewards>(delegate->characterStatus())
                      : nullptr;
    return status ? status->getVCBalance(kItemToothpaste) : 0;
}
