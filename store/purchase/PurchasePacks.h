#pragma once

// PurchasePacks: the shared pack table, pack id -> pack. It merges the product's default
// catalogue (a subclass fills the abstract getters) with the grid's "iapuPacks", at creation and
// after every successful grid update; each rebuild makes new pack objects, so changes callers
// made to the previous table's packs are gone. The app installs the product's table
// (TuftinPurchasePacks) at launch; every subsystem looks packs up through sharedPacks(). The
// table also turns a pack into the items a pack button shows, and records the "no more ads"
// upgrade that paid packs grant. Main thread only.
//
//   PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());
//   auto daily = PurchasePacks::sharedPacks()->getPackWithId("daily");

#include "store/purchase/PurchaseButtonItem.h"
#include "store/purchase/PurchasePack.h"

#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AppCircleOffer;

namespace platform {
class Image;
}

class PurchasePacks : public platform::Object {
public:
    using PackMap = std::map<std::string, std::shared_ptr<PurchasePack>>;

    // Reads the item types and merges the catalogue with the grid at once.
    PurchasePacks();
    virtual ~PurchasePacks() = default;

    std::string className() const override { return "PurchasePacks"; }

    // The installed table, or null.
    static std::shared_ptr<PurchasePacks> sharedPacks();
    // Installs the table (installing the same one again changes nothing).
    static void setSharedPurchasePacks(std::shared_ptr<PurchasePacks> packs);

    // Records that ads are off: unless the settings record already holds the upgrade, adds an
    // upgrade packet without receipt, saves the record and posts "upgradePurchasedChangeUI".
    static void recordNoMoreAdsPack() { recordNoMoreAdsPackWithConsumables(false); }
    // With consumables also records the ".wc" packet.
    static void recordNoMoreAdsPackWithConsumables(bool withConsumables);

    // The pack with that id, or null.
    std::shared_ptr<PurchasePack> getPackWithId(const std::string& packId) const;
    // Like getPackWithId; a bonus pack ("<base>-<suffix>") whose base pack is in the table takes
    // the base pack's type and subtype (written into the table's pack).
    std::shared_ptr<PurchasePack> getBonusPackWithId(const std::string& packId) const;
    // The amount of the reward item in that pack; 0 for an id the table does not hold.
    virtual int getRewardAmountForPackId(const std::string& packId) const;
    // The reward item: "coins" here; the product table answers its own.
    virtual std::string getRewardIdentifier() const;
    // Rebuilds the table: new default packs; a grid pack of a default id gives it its price,
    // link and items (the pack keeps its type, subtype and free flag); a default pack the grid
    // does not name and that has no items gets fillDefaultsForPurchasePack; the grid's other
    // packs join as they are.
    void updatePurchasePacksFromGrid();

    // The image of the item's type, or null for an item the table has no type for.
    std::shared_ptr<platform::Image> getItemImageFromId(const std::string& itemName) const;
    // The button item of that item type in the pack; nothing when the pack's amount of it is 0.
    std::optional<PurchaseButtonItem> getPurchaseButtonItem(int itemType, const PurchasePack& pack) const;
    // The offer's app icon, amount 1, item type 21102009.
    PurchaseButtonItem getPurchaseButtonItemForOffer(const AppCircleOffer& offer) const;
    // One button item per item type with a non-zero amount, then "allItems" when non-zero, then
    // (with includeOtherItems) the pack's first offer.
    std::vector<PurchaseButtonItem> getPurchaseButtonItemsFromPurchasePack(const PurchasePack& pack,
                                                                            bool includeOtherItems = true) const;

    // The catalogue, answered by the product's table; the base has none.
    // Item name -> item type.
    virtual std::map<std::string, int> getPurchaseItemsTypes() const { return {}; }
    // A new default pack per catalogue id.
    virtual PackMap getAllEmptyPacks() const { return {}; }
    virtual std::optional<std::string> getItemImagePath(int itemType) const {
        (void)itemType;
        return std::nullopt;
    }
    // The store products to ask the store about.
    virtual std::set<std::string> getProductIdentifiers(int ignored) const {
        (void)ignored;
        return {};
    }
    virtual std::optional<std::string> getOfferIdentifier(int purchaseType) const {
        (void)purchaseType;
        return std::nullopt;
    }
    virtual std::optional<std::string> getItemIdentifier(int itemType) const {
        (void)itemType;
        return std::nullopt;
    }
    virtual std::optional<std::string> getPurchaseIdentifier(int purchaseType) const {
        (void)purchaseType;
        return std::nullopt;
    }
    virtual void fillDefaultsForPurchasePack(PurchasePack& pack) const { (void)pack; }

    const std::map<std::string, int>& purchaseItemsTypes() const { return purchaseItemsTypes_; }
    const PackMap& packs() const { return packs_; }
    // Puts the pack into the table under its id, until the next rebuild.
    void addPack(std::shared_ptr<PurchasePack> pack);

protected:
    // For a subclass, whose constructor then calls initTable() once its getters answer.
    struct Deferred {};
    explicit PurchasePacks(Deferred) {}
    void initTable();

private:
    std::map<std::string, int> purchaseItemsTypes_;
    PackMap packs_;
};
