#pragma once

// Settings: the record of bought upgrades, kept by the application delegate in
// Documents/"appSettings.plist" (a keyed archive, root key "settingsKey"). Ads are removed
// exactly when a packet is stored under UpgradePacket::getUpgradeIdentifier().

#include "store/upgrade/UpgradePacket.h"

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Settings : public platform::Object, public platform::Coding {
public:
    using Packages = std::vector<std::pair<std::string, std::shared_ptr<UpgradePacket>>>;

    Settings() = default;

    std::string className() const override { return "Settings"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    // Fails when "kUpgradePackages" holds anything but nil or a dictionary of readable packets.
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // Registers Settings and UpgradePacket with the class registry (again is harmless).
    static void registerArchiveClasses();

    // Stores the packet under its id, replacing an earlier one; makes the dictionary first.
    void addUpgradePacket(std::shared_ptr<UpgradePacket> packet);
    bool isAnyUpgradePurchased() const;
    bool isUpgradePacketActive(const std::string& productId) const;
    // The upgrade was bought: its id is recorded and the ".wc" id is not.
    bool isOnlyRealUpgradePacketActive() const;

    // Reports once per run that ads were removed: when the application's settings record holds
    // the upgrade and the grid's inAppPurchaseUpgrade flag is not yet set, sets the flag and logs
    // "AdsRemoved" {"method": method}. The flag is set at launch from
    // isOnlyRealUpgradePacketActive, so the event comes in the run in which ads were removed.
    static void logAdsRemovedWith(const std::string& method);

    // Nothing until the first packet is added.
    const std::optional<Packages>& upgradedPackages() const { return upgradedPackages_; }
    std::shared_ptr<UpgradePacket> packetForId(const std::string& productId) const;

private:
    std::optional<Packages> upgradedPackages_;
};
