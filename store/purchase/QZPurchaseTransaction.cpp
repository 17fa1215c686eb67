/*
 * Holds one entry of the currency log and moves it to and from a keyed archive. The constructor
 * stamps the time, and setBalance supplies the balance later. encodeWithCoder and initWithCoder
 * share the five keys below, so the two must change together.
 */
#include "store/purchase/QZPurchaseTransaction.h"

#include "store/status/StatusCoding.h"

#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

namespace {

// These strings are the stored format: a value archived under one key is not found under a renamed
// one.
constexpr char kObjectIdKey[] = "kObjectId";
constexpr char kTimeStampKey[] = "kTimeStamp";
constexpr char kObjectTypeKey[] = "kObjectType";
constexpr char kAmountKey[] = "kTAmount";
constexpr char kBalanceKey[] = "kBalance";

} // namespace

// The balance stays 0 until setBalance is called. A clock reading of 1.5 seconds gives the stamp
// "1500".
QZPurchaseTransaction::QZPurchaseTransaction(std::string objectId, std::string objectType, int amount)
    : oid_(std::move(objectId)),
      ts_(platform::format("%.0f", platform::Clock::shared().date().unixSeconds() * 1000.0)),
      type_(std::move(objectType)), amount_(amount) {}

void QZPurchaseTransaction::encodeWithCoder(platform::KeyedArchiver& coder) {
    coder.encodeValue(kObjectIdKey, oid_);
    coder.encodeValue(kTimeStampKey, ts_);
    coder.encodeValue(kObjectTypeKey, type_);
    coder.encodeInt(kAmountKey, amount_);
    coder.encodeInt(kBalanceKey, balance_);
}

// A missing string becomes "", and the result is true even then.
bool QZPurchaseTransaction::initWithCoder(platform::KeyedUnarchiver& coder) {
    oid_ = coder.decodeStringForKey(kObjectIdKey).value_or("");
    ts_ = coder.decodeStringForKey(kTimeStampKey).value_or("");
    type_ = coder.decodeStringForKey(kObjectTypeKey).value_or("");
    amount_ = StatusCoding::decodeInt(coder, kAmountKey);
    balance_ = StatusCoding::decodeInt(coder, kBalanceKey);
    return true;
}

// The balance is part of the text, so setBalance changes which entries this one equals.
std::string QZPurchaseTransaction::getDescription() const {
    return platform::format("%@,%@,%@,%d,%d", platform::Value(ts_), platform::Value(type_),
                            platform::Value(oid_), amount_, balance_);
}
