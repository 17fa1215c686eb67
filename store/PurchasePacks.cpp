/*
 * Keeps the table of packs by id, merges the grid's packs into it and records the no-ads upgrade.
 * The current table is held in StoreGlobals and is null until setSharedPurchasePacks is called, so
 * users of sharedPacks have to check it. Lookups return shared pointers to the table's own packs,
 * and a change made through one shows in the table.
 */
#include "store/PurchasePacks.h"

#include "marketing/RiduZoviRido.h"

#include "store/Settings.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"
#include "store/StoreHost.h"

#include "platform/foundation/NotificationCenter.h"

std::shared_ptr<PurchasePacks> PurchasePacks::sharedPacks() {
    return StoreGlobals::shared().sharedPacks;
}

void PurchasePacks::setSharedPurchasePacks(std::shared_ptr<PurchasePacks> packs) {
    StoreGlobals::shared().sharedPacks = std::move(packs);
}

void PurchasePacks::recordNoMoreAdsPackWithConsumables(bool withConsumables) {
    auto host = StoreGlobals::shared().host;
    const auto settings = host->settings();
    const std::string upgrade = UpgradePacket::getUpgradeIdentifier();
    // An upgrade that is already active ends the call: nothing is saved or posted, and the
    // consumables packet is not added even when asked for.
    if (settings && settings->isUpgradePacketActive(upgrade))
        return;
    if (settings) {
        settings->addUpgradePacket(std::make_shared<UpgradePacket>(upgrade, std::nullopt));
        if (withConsumables)
            settings->addUpgradePacket(std::make_shared<UpgradePacket>(
                UpgradePacket::getUpgradeIdentifierWithConsumables(), std::nullopt));
    }
    // Saving and posting come after the packets are added, so an observer that reads the settings
    // finds the upgrade there. Both happen even when there are no settings.
    host->saveSettings();
    platform::NotificationCenter::defaultCenter().post(kUpgradePurchasedChangeUINotification);
}

std::shared_ptr<PurchasePack> PurchasePacks::getPackWithId(const std::string& packId) const {
    const auto found = packs_.find(packId);
    return found == packs_.end() ? nullptr : found->second;
}

int PurchasePacks::getRewardAmountForPackId(const std::string& packId) const {
    const auto pack = getPackWithId(packId);
    // 0 can mean an unknown pack or a pack without coins.
    return pack ? pack->getItemAmount(getRewardIdentifier()) : 0;
}

std::string PurchasePacks::getRewardIdentifier() const {
    return kItemCoins;
}

void PurchasePacks::addPack(std::shared_ptr<PurchasePack> pack) {
    if (!pack)
        return;
    const std::string id = pack->packId();
    // A pack already stored under this id is replaced whole, unlike in the grid update.
    packs_[id] = std::move(pack);
}

void PurchasePacks::updatePurchasePacksFromGrid() {
    for (const auto& [id, gridPack] : RiduZoviRido::sharedRiduZoviRido()->purchasePacks()) {
        auto it = packs_.find(id);
        if (it == packs_.end()) {
            // An id new to the table gets the grid's own pack object, not a copy, with its type
            // and free flag as they are.
            packs_[id] = gridPack;
            continue;
        }
        // A pack of the table keeps its type, subtype and free flag; the grid sets its price, link
        // and items.
        auto& pack = *it->second;
        pack.setPrice(gridPack->price());
        pack.setClickUrl(gridPack->clickUrl());
        // Items are merged by name: coins at 100 in the table and 150 in the grid become 150,
        // while an item the grid does not list keeps its amount.
        for (const auto& item : gridPack->items())
            pack.addItem(item.name, item.amount, item.amountText);
    }
}
