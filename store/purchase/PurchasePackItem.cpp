/*
 * Holds one item line and moves it to and from a keyed archive, where the name is the one field
 * decoding insists on.
 */
#include "store/purchase/PurchasePackItem.h"

#include "store/status/StatusCoding.h"

#include "platform/core/Format.h"
#include "platform/core/Value.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

namespace {

// Both coder methods must use the same keys, since archives already written hold them.
constexpr char kNameKey[] = "n";
constexpr char kAmountKey[] = "a";
constexpr char kAmountTextKey[] = "at";

} // namespace

PurchasePackItem::PurchasePackItem(std::string name, int amount, std::optional<std::string> amountText)
    : name_(std::move(name)), amount_(amount), amountText_(std::move(amountText)) {}

void PurchasePackItem::encodeWithCoder(platform::KeyedArchiver& coder) {
    coder.encodeValue(kNameKey, name_);
    coder.encodeInt(kAmountKey, amount_);
    StatusCoding::encodeString(coder, kAmountTextKey, amountText_);
}

bool PurchasePackItem::initWithCoder(platform::KeyedUnarchiver& coder) {
    auto name = coder.decodeStringForKey(kNameKey);
    // Checked before any field is assigned, so a failed decode leaves the item as it was. An empty
    // string still counts as a name.
    if (!name)
        return false;
    name_ = std::move(*name);
    amount_ = StatusCoding::decodeInt(coder, kAmountKey);
    amountText_ = coder.decodeStringForKey(kAmountTextKey);
    return true;
}

std::string PurchasePackItem::description() const {
    // A missing text is passed as a null value, so the third placeholder still has its argument.
    return platform::format("PurchasePackItem [name=%@, amount=%d, amountText=%@]", platform::Value(name_), amount_,
                            amountText_ ? platform::Value(*amountText_) : platform::Value());
}
