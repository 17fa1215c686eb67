/*
 * Archives an upgrade record under two keys, restores it, and picks the product id by device
 * family. Reading insists on the id but tolerates an absent receipt.
 */
#include "store/upgrade/UpgradePacket.h"

#include "store/StoreDevice.h"

#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

namespace {

// These strings are part of the archive format: under a changed id key, records already written
// would be refused by initWithCoder.
constexpr char kPacketIdKey[] = "kPacketId";
constexpr char kReceiptKey[] = "kReceipt";

} // namespace

UpgradePacket::UpgradePacket(std::string packetId, std::optional<platform::Data> receipt)
    : receipt_(std::move(receipt)), packetId_(std::move(packetId)) {}

void UpgradePacket::encodeWithCoder(platform::KeyedArchiver& coder) {
    coder.encodeValue(kPacketIdKey, packetId_);
    coder.encodeValue(kReceiptKey, receipt_ ? platform::Value(*receipt_) : platform::Value());
}

bool UpgradePacket::initWithCoder(platform::KeyedUnarchiver& coder) {
    // A packet names its product; without an id it stands for nothing.
    auto id = coder.decodeStringForKey(kPacketIdKey);
    if (!id)
        return false;
    packetId_ = std::move(*id);
    // A receipt that is missing or not data leaves receipt_ untouched, and the packet still loads.
    if (auto receipt = coder.decodeValueForKey(kReceiptKey); receipt && receipt->isData())
        receipt_ = *receipt->data();
    return true;
}

std::string UpgradePacket::getUpgradeIdentifier() {
    return StoreDevice::isTabletFamily() ? "com.pelmora.mirrowipad.upgrade" : "com.pelmora.mirrow.upgrade";
}

std::string UpgradePacket::getUpgradeIdentifierWithConsumables() {
    // Built on the family's id, so the suffixed id also differs between tablet and phone.
    return getUpgradeIdentifier() + ".wc";
}
