#pragma once

// PurchasePack: a named bundle of items (so many toothpastes, the unlimited marker "allItems",
// the unlock-all-puzzles marker) with a type, a price and a few display fields. Everything the
// user buys or is given is a pack.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The pack types (PurchasePack::packType).
enum PurchasePackType : int {
    PurchasePackTypeNone = 0,
    PurchasePackTypeFreeOffer = 3,
    PurchasePackTypePush = 4,
    PurchasePackTypeDaily = 5,
    PurchasePackTypeFirstInstall = 6,
    PurchasePackTypeInfinity = 7,
    PurchasePackTypeSmall = 9,
    PurchasePackTypeMedium = 10,
    PurchasePackTypeBig = 11,
    PurchasePackTypeUnlockAllPuzzles = 12,
    PurchasePackTypeNewsletter = 7001,
    PurchasePackTypePushRegister = 7002,
    PurchasePackTypeFBLike = 7003,
    PurchasePackTypeFBInvite = 7004,
    PurchasePackTypeDailyReminder = 9302,
    PurchasePackTypeAdReward = 12000,
};

// One item line of a pack.
struct PurchasePackItem {
    std::string name;
    int amount = 0;
    std::optional<std::string> amountText; // shown instead of the number
};

class PurchasePack : public platform::Object {
public:
    PurchasePack(std::string packId, int packType, int packSubType);

    // A new pack: not free, no click URL, price -1, no items.
    static std::shared_ptr<PurchasePack> packWithId(const std::string& packId,
                                                    int packType = PurchasePackTypeNone, int packSubType = 0);

    std::string className() const override { return "PurchasePack"; }

    // The grid's "iapuPacks" (a single object counts as a list of one): pack id -> pack, a later
    // entry of the same id winning. Entries without a string "id", and items without a string
    // "name", are skipped; "price" and "amount" are read from strings only (else 0).
    static std::map<std::string, std::shared_ptr<PurchasePack>> getPacksFromJSONArray(const platform::Value& json);
    // The pack ids in the order of their first appearance.
    static std::vector<std::string> getPacksPrioritiesFromJSONArray(const platform::Value& json);

    // "allItems" above 999998: unlimited toothpaste.
    bool isInfinityPack() const;
    // The item's amount; 0 when the pack lacks it.
    int getItemAmount(const std::string& name) const;
    bool hasItemWithPositiveAmount() const;
    // Adds the item, replacing one of the same name (in its place).
    void addItem(const std::string& name, int amount, std::optional<std::string> amountText = std::nullopt);
    int getItemsCount() const { return static_cast<int>(items_.size()); }
    const std::vector<PurchasePackItem>& items() const { return items_; }

    const std::string& packId() const { return packId_; }
    void setPackId(std::string id) { packId_ = std::move(id); }
    int packType() const { return packType_; }
    void setPackType(int type) { packType_ = type; }
    int packSubType() const { return packSubType_; }
    void setPackSubType(int subType) { packSubType_ = subType; }
    float price() const { return price_; }
    void setPrice(float price) { price_ = price; }
    const std::optional<std::string>& clickUrl() const { return clickUrl_; }
    void setClickUrl(std::optional<std::string> url) { clickUrl_ = std::move(url); }
    bool freeFlag() const { return freeFlag_; }
    void setFreeFlag(bool free) { freeFlag_ = free; }

private:
    std::vector<PurchasePackItem> items_;
    float price_ = -1.0f;
    std::string packId_;
    int packType_;
    int packSubType_;
    std::optional<std::string> clickUrl_;
    bool freeFlag_ = false;
};
