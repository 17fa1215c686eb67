/*
 * Stores a pack's items as a short list in the order they were added, searched by name. addItem
 * keeps each name unique, which lets getItemAmount stop at the first match.
 */
#include "store/PurchasePack.h"

#include "store/StoreConstants.h"

PurchasePack::PurchasePack(std::string packId, int packType, int packSubType)
    : packId_(std::move(packId)), packType_(packType), packSubType_(packSubType) {}

std::shared_ptr<PurchasePack> PurchasePack::packWithId(const std::string& packId, int packType,
                                                       int packSubType) {
    return std::make_shared<PurchasePack>(packId, packType, packSubType);
}

bool PurchasePack::isInfinityPack() const {
    // 999999 is the smallest amount that counts; a pack without the item reads as 0 and is not
    // unlimited.
    return getItemAmount(kItemAllItems) > 999998;
}

int PurchasePack::getItemAmount(const std::string& name) const {
    for (const auto& item : items_)
        if (item.name == name)
            return item.amount;
    return 0;
}

bool PurchasePack::hasItemWithPositiveAmount() const {
    for (const auto& item : items_)
        if (item.amount > 0)
            return true;
    return false;
}

void PurchasePack::addItem(const std::string& name, int amount, std::optional<std::string> amountText) {
    for (auto& item : items_)
        if (item.name == name) {
            // The whole line is replaced, so leaving out amountText also removes the earlier text.
            item = PurchasePackItem{name, amount, std::move(amountText)};
            return;
        }
    items_.push_back(PurchasePackItem{name, amount, std::move(amountText)});
}
