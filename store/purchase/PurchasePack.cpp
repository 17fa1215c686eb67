/*
 * Keeps a pack's items in an optional list and does the lookups, amount arithmetic, id parsing and
 * archiving around it. Items go in through addItem, which replaces an item of the same name, and
 * lookups by name go through findItem. A changed amount means a new item object in the list, so an
 * item shared with another holder keeps its old amount. Sums and products are formed in 64 bits
 * and then narrowed by StatusCoding::saturatedInt.
 */
#include "store/purchase/PurchasePack.h"

#include "store/offers/AppCircleOffer.h"
#include "store/status/StatusCoding.h"
#include "store/StoreConstants.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

namespace {

// These strings are the stored format shared by encodeWithCoder and initWithCoder; renaming one
// cuts the field off from archives already written.
constexpr char kIdKey[] = "ppid";
constexpr char kItemsKey[] = "items";
constexpr char kTypeKey[] = "pptype";
constexpr char kSubTypeKey[] = "ppsubtype";
constexpr char kPriceKey[] = "price";
constexpr char kClickUrlKey[] = "cUrl";
constexpr char kFreeKey[] = "free";

} // namespace

PurchasePack::PurchasePack(std::string packId, int packType, int packSubType, bool freeFlag,
                           std::optional<std::string> clickUrl, float price, std::optional<Items> items,
                           std::optional<Offers> offersArray)
    : items_(std::move(items)), price_(price), packId_(std::move(packId)), packType_(packType),
      packSubType_(packSubType), offersArray_(std::move(offersArray)), clickUrl_(std::move(clickUrl)),
      freeFlag_(freeFlag) {}

std::shared_ptr<PurchasePack> PurchasePack::packWithId(const std::string& packId, int packType, int packSubType) {
    return std::make_shared<PurchasePack>(packId, packType, packSubType, false, std::nullopt, -1.0f, std::nullopt,
                                          std::nullopt);
}

void PurchasePack::registerArchiveClasses() {
    platform::ClassRegistry::registerClass<PurchasePack>("PurchasePack");
    platform::ClassRegistry::registerClass<PurchasePackItem>("PurchasePackItem");
}

void PurchasePack::encodeWithCoder(platform::KeyedArchiver& coder) {
    // An empty id is written as null, and decoding turns an id without a string back into an empty
    // one.
    coder.encodeValue(kIdKey, packId_.empty() ? platform::Value() : platform::Value(packId_));
    if (items_) {
        // A vector of pairs passes the items on in list order, where a map would sort them by
        // name.
        std::vector<std::pair<std::string, std::shared_ptr<platform::Object>>> entries;
        for (const auto& item : *items_)
            entries.emplace_back(item->name(), item);
        coder.encodeObjectDictionary(kItemsKey, entries);
    } else {
        // A pack without a list writes null, while an empty list writes a dictionary without
        // entries.
        coder.encodeValue(kItemsKey, platform::Value());
    }
    coder.encodeInt(kTypeKey, packType_);
    coder.encodeInt(kSubTypeKey, packSubType_);
    coder.encodeFloat(kPriceKey, price_);
    StatusCoding::encodeString(coder, kClickUrlKey, clickUrl_);
    coder.encodeBool(kFreeKey, freeFlag_);
}

// Overwrites every field and always returns true, so a pack with a missing id still decodes, with
// an empty id.
bool PurchasePack::initWithCoder(platform::KeyedUnarchiver& coder) {
    packId_ = coder.decodeStringForKey(kIdKey).value_or("");
    items_.reset();
    if (auto entries = coder.decodeObjectDictionaryForKey(kItemsKey)) {
        items_.emplace();
        // The dictionary key is ignored in favour of the item's own name. An entry of another
        // class fails the cast and is left out, without failing the whole pack.
        for (const auto& [name, object] : *entries)
            if (auto item = std::dynamic_pointer_cast<PurchasePackItem>(object))
                addItem(item->name(), item->amount(), item->amountText());
    }
    packType_ = StatusCoding::decodeInt(coder, kTypeKey);
    packSubType_ = StatusCoding::decodeInt(coder, kSubTypeKey);
    price_ = coder.decodeFloatForKey(kPriceKey);
    clickUrl_ = coder.decodeStringForKey(kClickUrlKey);
    freeFlag_ = coder.decodeBoolForKey(kFreeKey);
    // Offers are not in the archive, so any this object held before are dropped.
    offersArray_.reset();
    return true;
}

std::optional<std::string> PurchasePack::basePackId() const {
    if (packId_.empty())
        return std::nullopt;
    // Only the last dash counts: "a-b-c" gives "a-b", "daily" stays "daily", and "-x" gives an
    // empty but present base.
    const auto dash = packId_.rfind('-');
    return dash == std::string::npos ? packId_ : packId_.substr(0, dash);
}

bool PurchasePack::isBonusPack() const {
    const auto base = basePackId();
    // Any dash in the id makes the base shorter than the id, so even "daily-" counts as a bonus
    // pack.
    return base && *base != packId_;
}

bool PurchasePack::isInfinityPack() const {
    // For whole numbers this means 999999 or more, so an unlimited pack multiplied by 2 (1999998)
    // still counts.
    return getItemAmount(kItemAllItems) > 999998;
}

std::shared_ptr<PurchasePackItem> PurchasePack::findItem(const std::string& name) const {
    if (items_)
        for (const auto& item : *items_)
            if (item->name() == name)
                return item;
    return nullptr;
}

// An absent item and one stored with amount 0 give the same answer; findItem tells them apart.
int PurchasePack::getItemAmount(const std::string& name) const {
    const auto item = findItem(name);
    return item ? item->amount() : 0;
}

std::optional<std::string> PurchasePack::getItemAmountText(const std::string& name) const {
    const auto item = findItem(name);
    return item ? item->amountText() : std::nullopt;
}

std::optional<std::string> PurchasePack::getAnyItemName() const {
    if (!items_ || items_->empty())
        return std::nullopt;
    return items_->front()->name();
}

bool PurchasePack::hasItemWithPositiveAmount() const {
    if (items_)
        for (const auto& item : *items_)
            if (item->amount() > 0)
                return true;
    return false;
}

void PurchasePack::addItem(const std::string& name, int amount, std::optional<std::string> amountText) {
    auto item = std::make_shared<PurchasePackItem>(name, amount, std::move(amountText));
    if (!items_)
        items_.emplace();
    for (auto& present : *items_)
        if (present->name() == name) {
            // Assigning into the slot keeps the item's place in the order. The new item has
            // already copied the name, so the argument may refer to the name inside the item
            // replaced here.
            present = std::move(item);
            return;
        }
    items_->push_back(std::move(item));
}

void PurchasePack::addItemAmount(const std::string& name, int amount) {
    // The sum is made in 64 bits because two amounts of 2000000000 would overflow an int.
    addItem(name, StatusCoding::saturatedInt(static_cast<std::int64_t>(getItemAmount(name)) + amount));
}

void PurchasePack::multiplyItemAmounts(int n) {
    if (!items_)
        return;
    // Each slot gets a new item, as the old one may be shared with another holder. The amount text
    // is carried over unchanged, whatever n is.
    for (auto& item : *items_)
        item = std::make_shared<PurchasePackItem>(
            item->name(), StatusCoding::saturatedInt(static_cast<std::int64_t>(item->amount()) * n), item->amountText());
}

std::shared_ptr<PurchasePack> PurchasePack::packWithMultipliedItemAmounts(int n) const {
    // The copy starts without a list and is filled through addItem, so multiplying it leaves this
    // pack's items alone. The offers list is copied, but both packs point to the same offer
    // objects.
    auto pack = std::make_shared<PurchasePack>(packId_, packType_, packSubType_, freeFlag_, clickUrl_, price_,
                                               std::nullopt, offersArray_);
    addAllItemsToPack(*pack);
    pack->multiplyItemAmounts(n);
    return pack;
}

// This is a merge: items that only the other pack has stay there, and a pack without items changes
// nothing.
void PurchasePack::addAllItemsToPack(PurchasePack& other) const {
    if (items_)
        for (const auto& item : *items_)
            other.addItem(item->name(), item->amount(), item->amountText());
}
