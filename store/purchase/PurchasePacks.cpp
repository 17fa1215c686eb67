/*
 * Builds the pack table from the catalogue getters and the grid's packs, then answers lookups and
 * button items from it. initTable registers the archive classes, reads the item types and runs the
 * first merge; later merges replace the whole pack map but keep the item types. Lookups return the
 * table's own objects, so a change made through one is seen by every holder of that pack. Button
 * items are made by matching the item types against a pack's amounts.
 */
#include "store/purchase/PurchasePacks.h"

#include "marketing/RiduZoviRido.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/VessioAppDelegate.h"
#include "store/offers/AppCircleOffer.h"
#include "store/Settings.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"
#include "store/StoreHost.h"

#include "platform/foundation/NotificationCenter.h"

namespace {

// The item type of the unlimited marker "allItems".
constexpr int kAllItemsItemType = 201105059;

} // namespace

PurchasePacks::PurchasePacks() {
    // During this constructor virtual calls reach this class's getters, not a subclass's. A
    // subclass with its own catalogue therefore uses the Deferred constructor and calls initTable
    // from its own.
    initTable();
}

void PurchasePacks::initTable() {
    // The pending-purchase file holds packs; the table exists before any purchase is read.
    PurchasePack::registerArchiveClasses();
    purchaseItemsTypes_ = getPurchaseItemsTypes();
    updatePurchasePacksFromGrid();
}

std::shared_ptr<PurchasePacks> PurchasePacks::sharedPacks() {
    return StoreGlobals::shared().sharedPacks;
}

void PurchasePacks::setSharedPurchasePacks(std::shared_ptr<PurchasePacks> packs) {
    StoreGlobals::shared().sharedPacks = std::move(packs);
}

void PurchasePacks::recordNoMoreAdsPackWithConsumables(bool withConsumables) {
    auto host = StoreGlobals::shared().host;
    const auto settings = VessioAppDelegate::getDelegate()->settings();
    const std::string upgrade = UpgradePacket::getUpgradeIdentifier();
    // An upgrade already on record ends the call here, with nothing saved and no notification
    // posted.
    if (settings && settings->isUpgradePacketActive(upgrade))
        return;
    if (settings) {
        settings->addUpgradePacket(std::make_shared<UpgradePacket>(upgrade, std::nullopt));
        if (withConsumables)
            settings->addUpgradePacket(std::make_shared<UpgradePacket>(
                UpgradePacket::getUpgradeIdentifierWithConsumables(), std::nullopt));
    }
    // The save comes before the post, so observers are told only after saveSettings has returned.
    host->saveSettings();
    platform::NotificationCenter::defaultCenter().post(kUpgradePurchasedChangeUINotification);
}

std::shared_ptr<PurchasePack> PurchasePacks::getPackWithId(const std::string& packId) const {
    const auto found = packs_.find(packId);
    return found == packs_.end() ? nullptr : found->second;
}

std::shared_ptr<PurchasePack> PurchasePacks::getBonusPackWithId(const std::string& packId) const {
    auto pack = getPackWithId(packId);
    if (!pack || !pack->isBonusPack())
        return pack;
    // isBonusPack was true, so basePackId holds a value here. When the base is not in the table,
    // the pack keeps its own type and subtype.
    if (const auto base = getPackWithId(*pack->basePackId())) {
        pack->setPackType(base->packType());
        pack->setPackSubType(base->packSubType());
    }
    return pack;
}

int PurchasePacks::getRewardAmountForPackId(const std::string& packId) const {
    const auto pack = getPackWithId(packId);
    return pack ? pack->getItemAmount(getRewardIdentifier()) : 0;
}

std::string PurchasePacks::getRewardIdentifier() const {
    return kItemCoins;
}

void PurchasePacks::addPack(std::shared_ptr<PurchasePack> pack) {
    if (!pack)
        return;
    // The id is copied out before the pointer is moved into the map. A pack already under that id
    // is replaced.
    const std::string id = pack->packId();
    packs_[id] = std::move(pack);
}

void PurchasePacks::updatePurchasePacksFromGrid() {
    // Starting from new default packs keeps items of an earlier merge from piling up in the table.
    packs_ = getAllEmptyPacks();
    const auto& gridPacks = RiduZoviRido::sharedRiduZoviRido()->purchasePacks();
    for (auto& [id, pack] : packs_) {
        const auto found = gridPacks.find(id);
        if (found == gridPacks.end()) {
            // Defaults are filled in only for a pack the grid does not name; one it names without
            // items stays as the catalogue made it.
            if (pack->getItemsCount() == 0)
                fillDefaultsForPurchasePack(*pack);
            continue;
        }
        const auto& gridPack = *found->second;
        pack->setPrice(gridPack.price());
        pack->setClickUrl(gridPack.clickUrl());
        // Items merge by name: a default of 10 coins becomes 25 when the grid says 25, and default
        // items the grid leaves out remain.
        gridPack.addAllItemsToPack(*pack);
    }
    // try_emplace skips the ids merged above. The others enter as the grid's own objects, not
    // copies, so changing such a pack through the table changes the grid's pack too.
    for (const auto& [id, gridPack] : gridPacks)
        packs_.try_emplace(id, gridPack);
}

std::shared_ptr<platform::Image> PurchasePacks::getItemImageFromId(const std::string& itemName) const {
    const auto type = purchaseItemsTypes_.find(itemName);
    if (type == purchaseItemsTypes_.end())
        return nullptr;
    const auto path = getItemImagePath(type->second);
    return path ? imageNamed(*path) : nullptr;
}

std::optional<PurchaseButtonItem> PurchasePacks::getPurchaseButtonItem(int itemType, const PurchasePack& pack) const {
    const auto name = getItemIdentifier(itemType);
    // A type without an identifier counts as amount 0 and leaves at the check below, so name holds
    // a value afterwards. A negative amount still yields an item.
    const int amount = name ? pack.getItemAmount(*name) : 0;
    if (amount == 0)
        return std::nullopt;
    return PurchaseButtonItem(amount, pack.getItemAmountText(*name), getItemImagePath(itemType), itemType);
}

PurchaseButtonItem PurchasePacks::getPurchaseButtonItemForOffer(const AppCircleOffer& offer) const {
    return PurchaseButtonItem(offer.appIcon, 1, PurchaseButtonItem::kAppOfferItemType);
}

std::vector<PurchaseButtonItem> PurchasePacks::getPurchaseButtonItemsFromPurchasePack(const PurchasePack& pack,
                                                                                       bool includeOtherItems) const {
    std::vector<PurchaseButtonItem> items;
    // The map is sorted by item name, so that order, and not the pack's own, decides how the items
    // line up on the button.
    for (const auto& [name, type] : purchaseItemsTypes_)
        if (auto item = getPurchaseButtonItem(type, pack))
            items.push_back(std::move(*item));
    // Handled apart from the loop so that it follows the named items; a types map that also held
    // this type would list it twice.
    if (auto item = getPurchaseButtonItem(kAllItemsItemType, pack))
        items.push_back(std::move(*item));
    // hasOffers guarantees a first element, but its pointer may be null; then no offer is added
    // and later ones are not tried.
    if (includeOtherItems && pack.hasOffers())
        if (const auto& offer = pack.offersArray()->front())
            items.push_back(getPurchaseButtonItemForOffer(*offer));
    return items;
}
