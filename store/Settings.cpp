/*
 * Holds the bought upgrades as a list of id and packet pairs, and answers which of them are
 * active. An unset list and an empty one are kept apart through saving and loading, though both
 * mean that nothing was bought. addUpgradePacket() keeps one entry per id, and the lookups search
 * the list in order. logAdsRemovedWith() works on the application's settings instead and reports
 * to analytics that ads are gone, with a flag in the grid object against repeats.
 */
#include "store/Settings.h"

#include "marketing/analytics/QZAnalitics.h"
#include "marketing/RiduZoviRido.h"

#include "shell/VessioAppDelegate.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

namespace {

constexpr char kUpgradePackagesKey[] = "kUpgradePackages";

} // namespace

void Settings::registerArchiveClasses() {
    platform::ClassRegistry::registerClass<Settings>("Settings");
    platform::ClassRegistry::registerClass<UpgradePacket>("UpgradePacket");
}

void Settings::encodeWithCoder(platform::KeyedArchiver& coder) {
    // An unset list is written as an empty Value, which initWithCoder() accepts as a record
    // without upgrades.
    if (!upgradedPackages_) {
        coder.encodeValue(kUpgradePackagesKey, platform::Value());
        return;
    }
    // The archiver takes pairs of plain Object pointers; a vector of packet pairs does not convert
    // as a whole, so its elements are converted one by one.
    std::vector<std::pair<std::string, std::shared_ptr<platform::Object>>> entries(upgradedPackages_->begin(),
                                                                                   upgradedPackages_->end());
    coder.encodeObjectDictionary(kUpgradePackagesKey, entries);
}

bool Settings::initWithCoder(platform::KeyedUnarchiver& coder) {
    auto entries = coder.decodeObjectDictionaryForKey(kUpgradePackagesKey);
    // The raw value: a dictionary (coded packets read as nulls in it), something else, or nothing for nil.
    const auto raw = coder.decodeValueForKey(kUpgradePackagesKey);
    if (!entries)
        // Nil is a record without upgrades; anything else is not ours to overwrite.
        return !raw;
    // A packet that cannot be read may be a bought upgrade: the record fails as a whole, so the
    // file is kept aside rather than saved again without it.
    if (!raw || !raw->isDictionary() || raw->dictionary()->size() != entries->size())
        return false;
    upgradedPackages_.emplace();
    for (auto& [id, object] : *entries)
        if (auto packet = std::dynamic_pointer_cast<UpgradePacket>(object))
            upgradedPackages_->emplace_back(id, std::move(packet));
    return true;
}

void Settings::addUpgradePacket(std::shared_ptr<UpgradePacket> packet) {
    if (!packet)
        return;
    if (!upgradedPackages_)
        upgradedPackages_.emplace();
    for (auto& [id, stored] : *upgradedPackages_)
        if (id == packet->packetId()) {
            // Replacing in place keeps the entry's position and avoids a second one under the same
            // id.
            stored = std::move(packet);
            return;
        }
    // The id is copied first, so building the entry does not read the packet after its pointer is
    // moved.
    const std::string id = packet->packetId();
    upgradedPackages_->emplace_back(id, std::move(packet));
}

std::shared_ptr<UpgradePacket> Settings::packetForId(const std::string& productId) const {
    if (!upgradedPackages_)
        return nullptr;
    for (const auto& [id, packet] : *upgradedPackages_)
        if (id == productId)
            return packet;
    return nullptr;
}

bool Settings::isAnyUpgradePurchased() const {
    return upgradedPackages_ && !upgradedPackages_->empty();
}

bool Settings::isUpgradePacketActive(const std::string& productId) const {
    // Being in the list is enough; nothing in the packet itself is examined.
    return packetForId(productId) != nullptr;
}

bool Settings::isOnlyRealUpgradePacketActive() const {
    // With only the plain upgrade stored this is true; once the consumables packet is stored too,
    // it is false.
    return isUpgradePacketActive(UpgradePacket::getUpgradeIdentifier()) &&
           !isUpgradePacketActive(UpgradePacket::getUpgradeIdentifierWithConsumables());
}

void Settings::logAdsRemovedWith(const std::string& method) {
    const auto settings = VessioAppDelegate::getDelegate()->settings();
    if (!settings || !settings->isUpgradePacketActive(UpgradePacket::getUpgradeIdentifier()))
        return;
    const auto grid = RiduZoviRido::sharedRiduZoviRido();
    // The flag marks the removal as already reported, so later calls send no event while it stays
    // set.
    if (grid->inAppPurchaseUpgrade())
        return;
    // Set before the event goes out, so a call made during the reporting stops at the check above.
    grid->setInAppPurchaseUpgrade(true);
    platform::Dictionary args;
    args.set("method", method);
    QZAnalitics::event("AdsRemoved", args);
}
