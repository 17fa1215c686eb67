/*
 * Keeps receipts, currency transactions and used offer packs beside the base status, and archives
 * them after the base class's data. Receipts and log entries gather until
 * sendReceiptsAndTransactions() puts them into a report in StoreGlobals, and stay listed until the
 * remove methods take them out. Purchased and returned packs are split into log entries by
 * currency item. Receipt and log changes leave saving to the caller, while adding or clearing used
 * offer packs asks for a save itself.
 */
#include "store/QZCharacterStatusWithRewards.h"

#include "store/PurchasePack.h"
#include "store/StatusCoding.h"
#include "store/StoreGlobals.h"
#include "store/StoreHost.h"

#include "platform/core/ClassRegistry.h"

#include <algorithm>
#include <set>

namespace {

constexpr char kUsedOfferPacksKey[] = "uops";
constexpr char kReceiptsKey[] = "recs";
constexpr char kTransactionLogKey[] = "kTransactionLog";

// Set semantics over a list: each string once, first position kept.
std::vector<std::string> distinct(std::vector<std::string> strings) {
    std::set<std::string> seen;
    // insert() reports false for a string already seen, which marks it for removal: "a", "b", "a"
    // becomes "a", "b".
    std::erase_if(strings, [&seen](const std::string& s) { return !seen.insert(s).second; });
    return strings;
}

} // namespace

QZCharacterStatusWithRewards::QZCharacterStatusWithRewards() {
    transactionLog_.reserve(3);
    receipts_.reserve(3);
}

void QZCharacterStatusWithRewards::registerArchiveClasses() {
    platform::ClassRegistry::registerClass<QZPurchaseTransaction>("QZPurchaseTransaction");
}

void QZCharacterStatusWithRewards::encodeWithCoder(platform::KeyedArchiver& coder) {
    CharacterStatus::encodeWithCoder(coder);
    StatusCoding::encodeStrings(coder, kUsedOfferPacksKey, usedOfferPacks_);
    StatusCoding::encodeStrings(coder, kReceiptsKey, receipts_);
    coder.encodeObjects(kTransactionLogKey, transactionLog_);
}

bool QZCharacterStatusWithRewards::initWithCoder(platform::KeyedUnarchiver& coder) {
    if (!CharacterStatus::initWithCoder(coder))
        return false;
    // Without a stored list the member stays unset, which didUseOfferPackWithId() reads as no pack
    // used.
    if (auto used = StatusCoding::decodeStrings(coder, kUsedOfferPacksKey))
        usedOfferPacks_ = distinct(std::move(*used));
    if (auto receipts = StatusCoding::decodeStrings(coder, kReceiptsKey))
        receipts_ = distinct(std::move(*receipts));
    // Nulls and objects of another class fail the cast and are skipped, so the log never holds a
    // null entry.
    if (auto entries = coder.decodeObjectArrayForKey(kTransactionLogKey))
        for (auto& object : *entries)
            if (auto entry = std::dynamic_pointer_cast<QZPurchaseTransaction>(object))
                transactionLog_.push_back(std::move(entry));
    return true;
}

void QZCharacterStatusWithRewards::getRewardsFromServer() {
    if (didCheckForRewards_)
        return;
    auto& globals = StoreGlobals::shared();
    if (globals.host->shouldCheckForRewardsOnServer())
        ++globals.rewardRequestCount;
    didCheckForRewards_ = true;
}

void QZCharacterStatusWithRewards::sendReceiptsAndTransactions() {
    if (receipts_.empty() && transactionLog_.empty())
        return;
    // Nothing is removed here: a second call before the remove methods run reports the same
    // receipts and entries again.
    StoreGlobals::shared().receiptReports.push_back(QZReceiptsReport{receipts_, transactionLog_});
}

void QZCharacterStatusWithRewards::addReceipt(const std::string& receipt) {
    if (std::find(receipts_.begin(), receipts_.end(), receipt) == receipts_.end())
        receipts_.push_back(receipt);
}

void QZCharacterStatusWithRewards::removeReceipt(const std::string& receipt) {
    std::erase(receipts_, receipt);
}

void QZCharacterStatusWithRewards::addToTransactionLog(const std::shared_ptr<QZPurchaseTransaction>& entry) {
    if (!entry)
        return;
    // The balance is read at this moment, so the order of crediting and logging decides which
    // balance the entry carries.
    entry->setBalance(getVCBalance(entry->type()));
    transactionLog_.push_back(entry);
}

void QZCharacterStatusWithRewards::removeFromTransactionLog(
    const std::vector<std::shared_ptr<QZPurchaseTransaction>>& entries) {
    // Entries are matched by description, not by pointer, so an equal entry read back from an
    // archive is found too.
    std::set<std::string> sent;
    for (const auto& entry : entries)
        if (entry)
            sent.insert(entry->getDescription());
    std::erase_if(transactionLog_,
                  [&sent](const auto& entry) { return sent.contains(entry->getDescription()); });
}

void QZCharacterStatusWithRewards::addPurchasePackToTransactionLog(
    const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    // Items the pack does not contain give 0 and leave no entry.
    for (const auto& itemId : getVCItemIds())
        if (const int amount = pack->getItemAmount(itemId); amount != 0)
            addToTransactionLog(std::make_shared<QZPurchaseTransaction>(pack->packId(), itemId, amount));
}

void QZCharacterStatusWithRewards::addReturnedPurchasePackToTransactionLog(
    const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    for (const auto& itemId : getVCItemIds()) {
        const int amount = pack->getItemAmount(itemId);
        // Widened to 64 bits before negating, because the negative of -2147483648 does not fit an
        // int. Zero amounts are logged here too: a pack with 50 of one item and none of another
        // gives -50 and 0.
        addToTransactionLog(std::make_shared<QZPurchaseTransaction>(
            pack->packId(), itemId, StatusCoding::saturatedInt(-static_cast<std::int64_t>(amount))));
    }
}

void QZCharacterStatusWithRewards::addToUsedOffersPacks(const std::string& packId) {
    if (!usedOfferPacks_)
        usedOfferPacks_.emplace();
    // A pack already listed returns here, so repeated calls cause no further save.
    if (std::find(usedOfferPacks_->begin(), usedOfferPacks_->end(), packId) != usedOfferPacks_->end())
        return;
    usedOfferPacks_->push_back(packId);
    saveNewStatusNow();
}

bool QZCharacterStatusWithRewards::didUseOfferPackWithId(const std::string& packId) const {
    return usedOfferPacks_ &&
           std::find(usedOfferPacks_->begin(), usedOfferPacks_->end(), packId) != usedOfferPacks_->end();
}

void QZCharacterStatusWithRewards::clearUsedOfferPacks() {
    if (!usedOfferPacks_ || usedOfferPacks_->empty())
        return;
    // Leaves an empty list rather than an unset one; the early return above avoids a save when
    // there is nothing to forget.
    usedOfferPacks_->clear();
    saveNewStatusWithDelay();
}

void QZCharacterStatusWithRewards::didLoadGridUpdateFromServer() {
    CharacterStatus::didLoadGridUpdateFromServer();
    clearUsedOfferPacks();
}
