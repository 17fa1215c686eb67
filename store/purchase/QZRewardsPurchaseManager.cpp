/*
 * Turns a store transaction into credit on the character status. recordTransaction keeps the
 * receipt; provideContentForProduct credits the pending pack, has the receipts sent and then
 * forgets the pack. Both get the status from the application delegate and use its rewards features
 * only when it is a QZCharacterStatusWithRewards.
 */
#include "store/purchase/QZRewardsPurchaseManager.h"

#include "shell/foundation/QZUtils.h"
#include "shell/VessioAppDelegate.h"

#include "store/status/CharacterStatus.h"
#include "store/purchase/PurchasePack.h"
#include "store/status/QZCharacterStatusWithRewards.h"

std::shared_ptr<QZRewardsPurchaseManager> QZRewardsPurchaseManager::create() {
    auto manager = std::make_shared<QZRewardsPurchaseManager>();
    manager->loadPendingPacks();
    return manager;
}

std::shared_ptr<CharacterStatus> QZRewardsPurchaseManager::characterStatus() const {
    return VessioAppDelegate::getDelegate()->characterStatus();
}

void QZRewardsPurchaseManager::recordTransaction(const platform::PaymentTransaction& transaction) {
    QZPacksPurchaseManager::recordTransaction(transaction);
    // With a status of another class, or a transaction without receipt data, only the base class's
    // record is made.
    auto status = std::dynamic_pointer_cast<QZCharacterStatusWithRewards>(characterStatus());
    if (status && transaction.transactionReceipt())
        status->addReceipt(QZUtils::base64StringFromData(*transaction.transactionReceipt()));
}

bool QZRewardsPurchaseManager::provideContentForProduct(const std::string& productIdentifier) {
    const auto pack = getPendingPack(productIdentifier);
    const auto status = characterStatus();
    if (!pack || !status)
        return false;
    // Unlocking every puzzle does not depend on the items the grid lists.
    if (pack->packType() != PurchasePackTypeUnlockAllPuzzles && !pack->hasItemWithPositiveAmount())
        return false;
    // The credit comes before the report, and the pending pack is dropped last. The false returns
    // above leave it pending.
    status->didPurchasePack(pack);
    if (auto rewards = std::dynamic_pointer_cast<QZCharacterStatusWithRewards>(status))
        rewards->sendReceiptsAndTransactions();
    removePendingPack(productIdentifier);
    return true;
}
