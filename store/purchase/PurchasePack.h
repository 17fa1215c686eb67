#pragma once

// PurchasePack: a named bundle of items (so many toothpastes, the unlimited marker "allItems",
// the unlock-all-puzzles marker) with a type, a price and a few display fields. Everything the
// user buys or is given is a pack. Archived with the keys "ppid", "items" (item name -> item),
// "pptype", "ppsubtype", "price", "cUrl" and "free"; the offers attached by the shop are never
// archived. Main thread only; the shared table's packs are shared with their callers.

#include "store/purchase/PurchasePackItem.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/foundation/data/Coding.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppCircleOffer;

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
    PurchasePackTypeAdProviderAdColony = 12001,
    PurchasePackTypeAdProviderSupersonicAds = 12002,
    PurchasePackTypeAdProviderBrightRoll = 12003,
    PurchasePackTypeAdProviderFlurryClips = 12004,
    PurchasePackTypeAdProviderHyprMX = 12006,
    PurchasePackTypeAdProviderVungleClips = 12007,
};

class PurchasePack : public platform::Object, public platform::Coding {
public:
    using Items = std::vector<std::shared_ptr<PurchasePackItem>>;
    using Offers = std::vector<std::shared_ptr<AppCircleOffer>>;

    // An empty pack for the unarchiver.
    PurchasePack() = default;
    // The designated initializer; the items are taken as they are.
    PurchasePack(std::string packId, int packType, int packSubType, bool freeFlag,
                 std::optional<std::string> clickUrl, float price, std::optional<Items> items,
                 std::optional<Offers> offersArray);
    // Type 0, subtype 0 unless given: not free, no click URL, price -1, no items, no offers.
    static std::shared_ptr<PurchasePack> packWithId(const std::string& packId,
                                                    int packType = PurchasePackTypeNone, int packSubType = 0);

    std::string className() const override { return "PurchasePack"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
    // Registers PurchasePack and PurchasePackItem with the class registry.
    static void registerArchiveClasses();

    // The grid's "iapuPacks" (a single object counts as a list of one): pack id -> pack, a later
    // entry of the same id winning; nothing for null. Entries that are not objects or lack a
    // string "id", and items without a string "name", are skipped. "price" is a finite decimal
    // number in a string (else 0.0); "amount" an integer in a string, held in the int range
    // (else 0).
    static std::optional<std::map<std::string, std::shared_ptr<PurchasePack>>>
    getPacksFromJSONArray(const platform::Value& json);
    // The pack ids in the order of their first appearance; nothing for null.
    static std::optional<std::vector<std::string>> getPacksPrioritiesFromJSONArray(const platform::Value& json);

    // The id up to its last "-"; the whole id without one; nothing for no id (an empty one).
    std::optional<std::string> basePackId() const;
    // A store pack's bonus variant ("<product>-<suffix>").
    bool isBonusPack() const;
    // "allItems" above 999998: unlimited toothpaste.
    bool isInfinityPack() const;
    bool hasOffers() const { return offersArray_ && !offersArray_->empty(); }
    bool hasItemWithPositiveAmount() const;
    // Every item's amount times n, in place (held in the int range).
    void multiplyItemAmounts(int n);
    // A new pack with this one's fields and offers, and new items of amount times n.
    std::shared_ptr<PurchasePack> packWithMultipliedItemAmounts(int n) const;
    // Adds every item of this pack to the other, replacing items of the same name there.
    void addAllItemsToPack(PurchasePack& other) const;
    // Adds the item, replacing one of the same name (in its place); the first item makes the list.
    void addItem(const std::string& name, int amount, std::optional<std::string> amountText = std::nullopt);
    // The item anew with its current amount (0 when absent) plus amount, and no amount text.
    void addItemAmount(const std::string& name, int amount);
    // The item's amount; 0 when the pack lacks it.
    int getItemAmount(const std::string& name) const;
    std::optional<std::string> getItemAmountText(const std::string& name) const;
    // The name of the first item added, or nothing.
    std::optional<std::string> getAnyItemName() const;
    int getItemsCount() const { return items_ ? static_cast<int>(items_->size()) : 0; }
    // The items in the order they were added; nothing until the first one.
    const std::optional<Items>& items() const { return items_; }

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
    const std::optional<Offers>& offersArray() const { return offersArray_; }
    void setOffersArray(std::optional<Offers> offers) { offersArray_ = std::move(offers); }

private:
    std::shared_ptr<PurchasePackItem> findItem(const std::string& name) const;

    std::optional<Items> items_;
    float price_ = -1.0f;
    std::string packId_;
    int packType_ = PurchasePackTypeNone;
    int packSubType_ = 0;
    std::optional<Offers> offersArray_;
    std::optional<std::string> clickUrl_;
    bool freeFlag_ = false;
};
