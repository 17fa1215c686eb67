/*
 * Describes what the product can sell or give away and maps between type numbers, pack ids and
 * store products. The constructor has the base class build the table; getAllEmptyPacks supplies
 * the bare packs for it, and fillDefaultsForPurchasePack the one built-in amount. Store packs are
 * keyed by their product identifier, which depends on the device family, so lookups go through
 * getPurchaseIdentifier first and getPackWithId second.
 */
#include "store/purchase/TuftinPurchasePacks.h"

#include "store/StoreConstants.h"
#include "store/StoreDevice.h"

#include <array>

namespace {

// Each type listed here must have a case in getPurchaseIdentifier, because getProductIdentifiers
// dereferences the result without a check.
constexpr std::array kProductTypes{PurchaseTypeSmallPack, PurchaseTypeMediumPack, PurchaseTypeBigPack,
                                   PurchaseTypeUnlockAllPuzzles, PurchaseTypeInfinitePack};

struct DefaultPack {
    const char* id; // a catalogue id; null for a store pack named by its product
    // Read only when id is null. It must then be a type that getPurchaseIdentifier knows, because
    // getAllEmptyPacks dereferences the result; rows with their own id keep 0.
    int purchaseType;
    int type;
    int subType;
    bool free;
};

// The toothpaste store packs repeat their purchase type as the subtype, while the unlock pack has
// subtype 0. The free flag is set just for packs that are earned by an action or offer, not for
// the ad networks.
constexpr DefaultPack kDefaultPacks[] = {
    {nullptr, PurchaseTypeSmallPack, PurchasePackTypeSmall, PurchaseTypeSmallPack, false},
    {nullptr, PurchaseTypeMediumPack, PurchasePackTypeMedium, PurchaseTypeMediumPack, false},
    {nullptr, PurchaseTypeBigPack, PurchasePackTypeBig, PurchaseTypeBigPack, false},
    {nullptr, PurchaseTypeInfinitePack, PurchasePackTypeInfinity, PurchaseTypeInfinitePack, false},
    {nullptr, PurchaseTypeUnlockAllPuzzles, PurchasePackTypeUnlockAllPuzzles, 0, false},
    {kPackPush, 0, PurchasePackTypePush, 0, false},
    {kPackDaily, 0, PurchasePackTypeDaily, 0, false},
    {kPackFirstInstall, 0, PurchasePackTypeFirstInstall, 0, false},
    {kPackNewsletter, 0, PurchasePackTypeNewsletter, 0, true},
    {kPackPushRegister, 0, PurchasePackTypePushRegister, 0, true},
    {kPackFBLike, 0, PurchasePackTypeFBLike, 0, true},
    {kPackFBInvite, 0, PurchasePackTypeFBInvite, 0, true},
    {kPackDailyReminder, 0, PurchasePackTypeDailyReminder, PurchaseTypeDailyReminder, true},
    {kPackFreeToothpaste, 0, PurchasePackTypeFreeOffer, PurchaseTypeFreeOffer, true},
    {"AdColony", 0, PurchasePackTypeAdProviderAdColony, 0, false},
    {"SupersonicAds", 0, PurchasePackTypeAdProviderSupersonicAds, 0, false},
    {"BrightRoll", 0, PurchasePackTypeAdProviderBrightRoll, 0, false},
    {"FlurryClips", 0, PurchasePackTypeAdProviderFlurryClips, 0, false},
    {"HyprMX", 0, PurchasePackTypeAdProviderHyprMX, 0, false},
    {"VungleClips", 0, PurchasePackTypeAdProviderVungleClips, 0, false},
};

} // namespace

// The base is built with Deferred and the table is filled from this body, because virtual calls
// made inside a base constructor would not reach the overrides of this class.
TuftinPurchasePacks::TuftinPurchasePacks() : PurchasePacks(Deferred{}) {
    initTable();
}

int TuftinPurchasePacks::getRewardAmountForPackId(const std::string& packId) const {
    const auto pack = getPackWithId(packId);
    return pack ? pack->getItemAmount(kItemToothpaste) : 0;
}

std::string TuftinPurchasePacks::getRewardIdentifier() const {
    return kItemToothpaste;
}

PurchasePacks::PackMap TuftinPurchasePacks::getAllEmptyPacks() const {
    PackMap packs;
    for (const auto& entry : kDefaultPacks) {
        // The small-pack row has no id, so type 100 gives the key: the family's prefix followed by
        // "toothpastesmallpack". The push row uses kPackPush as it stands.
        const std::string id = entry.id ? entry.id : *getPurchaseIdentifier(entry.purchaseType);
        auto pack = PurchasePack::packWithId(id, entry.type, entry.subType);
        pack->setFreeFlag(entry.free);
        packs[id] = std::move(pack);
    }
    return packs;
}

// Packs of other types are left as they are, so without amounts from elsewhere they have no items.
void TuftinPurchasePacks::fillDefaultsForPurchasePack(PurchasePack& pack) const {
    if (pack.packType() == PurchasePackTypeDailyReminder)
        pack.addItem(kItemToothpaste, 1);
}

std::set<std::string> TuftinPurchasePacks::getProductIdentifiers(int ignored) const {
    (void)ignored;
    std::set<std::string> products;
    for (const int type : kProductTypes) {
        const auto product = *getPurchaseIdentifier(type);
        const auto pack = getPackWithId(product);
        // A product whose pack is absent or empty is left out, so the set can hold from zero to
        // five identifiers.
        if (pack && pack->getItemsCount() > 0)
            products.insert(product);
    }
    return products;
}

// The result always has a value: 200 gives the free toothpaste pack, 100 the small product, and a
// type without a product, such as 3, gives "none".
std::optional<std::string> TuftinPurchasePacks::getOfferIdentifier(int purchaseType) const {
    if (purchaseType == PurchaseTypeFreeOffer)
        return std::string(kPackFreeToothpaste);
    return getPurchaseIdentifier(purchaseType).value_or("none");
}

std::optional<std::string> TuftinPurchasePacks::getItemIdentifier(int itemType) const {
    switch (itemType) {
    case PurchaseItemTypeToothpaste:
        return std::string(kItemToothpaste);
    case PurchaseItemTypeUnlockAllPuzzles:
        return std::string(kItemUnlockAllPuzzles);
    case PurchaseItemTypeAllItems:
        return std::string(kItemAllItems);
    default:
        return std::string("none");
    }
}

// Unlike getOfferIdentifier, an unknown type gives no value here, so callers can tell that there
// is no product. The family is asked on each call and not remembered.
std::optional<std::string> TuftinPurchasePacks::getPurchaseIdentifier(int purchaseType) const {
    const char* product = nullptr;
    switch (purchaseType) {
    case PurchaseTypeSmallPack:
        product = "toothpastesmallpack";
        break;
    case PurchaseTypeMediumPack:
        product = "toothpastemediumpack";
        break;
    case PurchaseTypeBigPack:
        product = "toothpastebigpack";
        break;
    case PurchaseTypeUnlockAllPuzzles:
        product = "unlockallpuzzles";
        break;
    case PurchaseTypeInfinitePack:
        product = "toothpasteinfinitepack";
        break;
    default:
        return std::nullopt;
    }
    return std::string(StoreDevice::isTabletFamily() ? "com.pelmora.mirrowipad." : "com.pelmora.mirrow.") + product;
}

// The all-items type has a name in getItemIdentifier but no entry in this map.
std::map<std::string, int> TuftinPurchasePacks::getPurchaseItemsTypes() const {
    return {{kItemToothpaste, PurchaseItemTypeToothpaste}, {kItemUnlockAllPuzzles, PurchaseItemTypeUnlockAllPuzzles}};
}

std::optional<std::string> TuftinPurchasePacks::getItemImagePath(int itemType) const {
    (void)itemType;
    return std::nullopt;
}
