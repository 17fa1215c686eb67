#pragma once

// UpgradePacket: one recorded upgrade: the store product id it stands for and, for a store
// purchase, its receipt. Kept in the settings record (Settings) under its product id.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <optional>
#include <string>

class UpgradePacket : public platform::Object, public platform::Coding {
public:
    UpgradePacket() = default;
    UpgradePacket(std::string packetId, std::optional<platform::Data> receipt);

    std::string className() const override { return "UpgradePacket"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    const std::string& packetId() const { return packetId_; }
    void setPacketId(std::string id) { packetId_ = std::move(id); }
    const std::optional<platform::Data>& receipt() const { return receipt_; }
    void setReceipt(std::optional<platform::Data> receipt) { receipt_ = std::move(receipt); }

    // The no-ads upgrade's product id for the device family (tablet or phone).
    static std::string getUpgradeIdentifier();
    // The upgrade id followed by ".wc": an upgrade granted for consumable packs, not bought.
    static std::string getUpgradeIdentifierWithConsumables();

private:
    std::optional<platform::Data> receipt_;
    std::string packetId_;
};
