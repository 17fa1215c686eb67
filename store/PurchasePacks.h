#pragma once

// PurchasePacks: the shared pack table, pack id -> pack. The app installs the product's table
// (TuftinPurchasePacks) at launch; every subsystem looks packs up through sharedPacks().
// Filling the table from the catalogue and the grid comes with the store; until then it holds
// what is put into packs().

#include "store/PurchasePack.h"

#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <string>

class PurchasePacks : public platform::Object {
public:
    PurchasePacks() = default;

    std::string className() const override { return "PurchasePacks"; }

    // The installed table, or null.
    static std::shared_ptr<PurchasePacks> sharedPacks();
    static void setSharedPurchasePacks(std::shared_ptr<PurchasePacks> packs);

    // Records that ads are off: unless the settings record already holds the upgrade, adds an
    // upgrade packet without receipt, saves the record and posts "upgradePurchasedChangeUI".
    static void recordNoMoreAdsPack() { recordNoMoreAdsPackWithConsumables(false); }
    // With consumables also records the ".wc" packet.
    static void recordNoMoreAdsPackWithConsumables(bool withConsumables);

    // The pack with that id, or null.
    std::shared_ptr<PurchasePack> getPackWithId(const std::string& packId) const;
    // The amount of the reward item in that pack; 0 for an id the table does not hold.
    int getRewardAmountForPackId(const std::string& packId) const;
    // The reward item: "coins" here; the product table answers its own.
    virtual std::string getRewardIdentifier() const;

    std::map<std::string, std::shared_ptr<PurchasePack>>& packs() { return packs_; }
    const std::map<std::string, std::shared_ptr<PurchasePack>>& packs() const { return packs_; }
    // Puts the pack into the table under its id.
    void addPack(std::shared_ptr<PurchasePack> pack);
    // The grid's packs: one with the id of a table pack gives it its price, link and items (the
    // pack keeps its type, subtype and free flag); the others join the table as they are.
    void updatePurchasePacksFromGrid();

private:
    std::map<std::string, std::shared_ptr<PurchasePack>> packs_;
};
