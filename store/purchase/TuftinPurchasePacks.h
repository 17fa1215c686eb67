#pragma once

// TuftinPurchasePacks: the product's pack catalogue: 20 default packs (ids, types, subtypes,
// free flags), the store product identifiers of the device family, the item names and types,
// and the reward item "toothpaste". Amounts and prices come from the grid; only the
// daily-reminder pack holds one toothpaste when the grid says nothing of it. Creating the table
// merges the catalogue with the grid at once. The device family is asked anew on every call, so
// a phone and a tablet build different tables. Main thread only.

#include "store/purchase/PurchasePacks.h"

// Purchase types: product kinds, also the shop's button tags.
enum PurchaseType : int {
    PurchaseTypeAppOffer = 3,
    PurchaseTypeSmallPack = 100,
    PurchaseTypeMediumPack = 101,
    PurchaseTypeBigPack = 102,
    PurchaseTypeUnlockAllPuzzles = 103,
    PurchaseTypeFreeOffer = 200,
    PurchaseTypeInfinitePack = 201105059,
    PurchaseTypeNewsletter = 201108021,
    PurchaseTypePushRegister = 201108022,
    PurchaseTypeFBLike = 201201182,
    PurchaseTypeFBInvite = 201201183,
    PurchaseTypeRestore = 201208111,
    PurchaseTypeDailyReminder = 201212111,
    PurchaseTypeAdRewards = 201307111,
};

// Item types.
enum PurchaseItemType : int {
    PurchaseItemTypeToothpaste = 200,
    PurchaseItemTypeUnlockAllPuzzles = 201,
    PurchaseItemTypeAllItems = 201105059,
};

class TuftinPurchasePacks : public PurchasePacks {
public:
    TuftinPurchasePacks();

    std::string className() const override { return "TuftinPurchasePacks"; }

    // The pack's "toothpaste" amount; 0 for an id the table does not hold.
    int getRewardAmountForPackId(const std::string& packId) const override;
    std::string getRewardIdentifier() const override;
    PackMap getAllEmptyPacks() const override;
    // The daily-reminder pack (9302) receives one toothpaste.
    void fillDefaultsForPurchasePack(PurchasePack& pack) const override;
    // The five products of this family less those whose pack holds no items.
    std::set<std::string> getProductIdentifiers(int ignored) const override;
    // "freetoothpastepack" for 200, else the product of the type, else "none".
    std::optional<std::string> getOfferIdentifier(int purchaseType) const override;
    // "toothpaste", "unlockAllPuzzles", "allItems", else "none".
    std::optional<std::string> getItemIdentifier(int itemType) const override;
    // The store product of the purchase type in this family, or nothing.
    std::optional<std::string> getPurchaseIdentifier(int purchaseType) const override;
    std::map<std::string, int> getPurchaseItemsTypes() const override;
    // No item images.
    std::optional<std::string> getItemImagePath(int itemType) const override;
};
