/*
 * Checks what the store remembers about purchased upgrades and how its shared controllers behave.
 * Upgrade packets go into a settings record, which is archived, read back and asked which upgrades
 * are active; another test records a purchase through the shared packs and reads the application
 * delegate's record. The device profile, the delegate's settings and the store globals are
 * process-wide, so these tests depend on the fixture's SetUp and TearDown.
 */
#include "StatusFixture.h"

#include "store/rewards/QZAdRewardsController.h"
#include "store/purchase/QZPurchaseManager.h"

#include "platform/foundation/data/KeyedArchiver.h"

namespace {

class StoreRecordTest : public StatusFixture {};

TEST_F(StoreRecordTest, UpgradeIdsFollowTheDeviceFamily) {
    EXPECT_EQ(UpgradePacket::getUpgradeIdentifier(), "com.pelmora.mirrow.upgrade");
    EXPECT_EQ(UpgradePacket::getUpgradeIdentifierWithConsumables(), "com.pelmora.mirrow.upgrade.wc");
    // The profile is process-wide, and the same calls give the tablet ids as soon as it changes.
    // The fixture's TearDown resets it.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPad));
    EXPECT_EQ(UpgradePacket::getUpgradeIdentifier(), "com.pelmora.mirrowipad.upgrade");
    EXPECT_EQ(UpgradePacket::getUpgradeIdentifierWithConsumables(), "com.pelmora.mirrowipad.upgrade.wc");
}

TEST_F(StoreRecordTest, SettingsRecordRoundTripsItsPackets) {
    Settings::registerArchiveClasses();
    Settings fresh;
    EXPECT_FALSE(fresh.isAnyUpgradePurchased());
    EXPECT_FALSE(fresh.isUpgradePacketActive(UpgradePacket::getUpgradeIdentifier()));
    EXPECT_FALSE(fresh.isOnlyRealUpgradePacketActive());

    auto settings = std::make_shared<Settings>();
    settings->addUpgradePacket(
        std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifier(), platform::Data{1, 2, 3}));
    // A packet without a receipt must come back without one, not with empty data. Its unrelated id
    // also shows that foreign packets do not disturb the only-real answer below.
    settings->addUpgradePacket(std::make_shared<UpgradePacket>("other", std::nullopt));
    const auto bytes = platform::KeyedArchiver::archivedData("settingsKey", settings);
    auto loaded = std::dynamic_pointer_cast<Settings>(
        platform::KeyedUnarchiver::unarchiveObjectWithData(bytes, "settingsKey"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isOnlyRealUpgradePacketActive());
    EXPECT_EQ(loaded->packetForId(UpgradePacket::getUpgradeIdentifier())->receipt(),
              (platform::Data{1, 2, 3}));
    EXPECT_EQ(loaded->packetForId("other")->receipt(), std::nullopt);

    // The plain upgrade is still in the record; adding the consumables packet beside it is enough
    // to turn the only-real answer to false.
    loaded->addUpgradePacket(
        std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifierWithConsumables(), std::nullopt));
    EXPECT_FALSE(loaded->isOnlyRealUpgradePacketActive());

    // A record saved before any upgrade reads back without packets.
    auto empty = std::dynamic_pointer_cast<Settings>(platform::KeyedUnarchiver::unarchiveObjectWithData(
        platform::KeyedArchiver::archivedData("settingsKey", std::make_shared<Settings>()), "settingsKey"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->upgradedPackages(), std::nullopt);
}

TEST_F(StoreRecordTest, NoAdsWithConsumablesRecordsBothPackets) {
    PurchasePacks::recordNoMoreAdsPackWithConsumables(true);
    EXPECT_TRUE(
        settingsRecord()->isUpgradePacketActive(UpgradePacket::getUpgradeIdentifierWithConsumables()));
    EXPECT_FALSE(settingsRecord()->isOnlyRealUpgradePacketActive());
    // The whole call posts a single notice, so the interface refreshes once.
    EXPECT_EQ(upgradeNotices, 1);
}

TEST_F(StoreRecordTest, StandInsAnswerNoAndRecord) {
    auto rewards = QZAdRewardsController::sharedController();
    EXPECT_EQ(QZAdRewardsController::sharedController(), rewards);
    EXPECT_FALSE(rewards->isAdReady());
    EXPECT_FALSE(rewards->displayLoadedAd(nullptr));
    rewards->setAdProviders({"AdColony"});
    rewards->loadNewRewardedAd();
    EXPECT_EQ(rewards->adProviders(), std::vector<std::string>{"AdColony"});
    EXPECT_EQ(rewards->loadRequestCount(), 1);
    EXPECT_EQ(QZPurchaseManager::sharedManager(), QZPurchaseManager::sharedManager());

    StoreGlobals::resetForTesting();
    // The test still holds the old controller, so the new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(QZAdRewardsController::sharedController(), rewards);
}

} // namespace
