#pragma once

// A temporary home on the manual clock, the shell's application delegate holding a settings
// record, a host counting the record's saves, an empty product pack table that tests fill, and
// recorders of the status's notifications. Every piece of process-wide state is put back.

#include "character/CharacterConstants.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/Settings.h"
#include "store/StoreConstants.h"
#include "scene/SceneGlobals.h"
#include "store/StoreGlobals.h"
#include "store/StoreHost.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/core/ValueObject.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordingHost : public StoreHost {
public:
    void saveSettings() override { ++settingsSaves; }

    int settingsSaves = 0;
};

class StatusFixture : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        clock().setNow(415706400); // 2014-03-05 10:00:00 UTC
        host_ = std::make_shared<RecordingHost>();
        StoreGlobals::shared().host = host_;
        VessioAppDelegate::getDelegate()->setSettings(std::make_shared<Settings>());
        packs_ = std::make_shared<TuftinPurchasePacks>();
        PurchasePacks::setSharedPurchasePacks(packs_);
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(kBalanceChangedNotification, nullptr, [this](const platform::Notification& n) {
            auto number = std::dynamic_pointer_cast<platform::ValueObject>(n.object);
            balances.push_back(number ? static_cast<int>(number->value().asInt()) : -12345);
        });
        center.addObserver(kDidPurchasePackNotification, nullptr, [this](const platform::Notification& n) {
            purchased.push_back(std::dynamic_pointer_cast<PurchasePack>(n.object));
        });
        center.addObserver(kUpgradePurchasedChangeUINotification, nullptr,
                           [this](const platform::Notification&) { ++upgradeNotices; });
    }
    void TearDown() override {
        StoreGlobals::resetForTesting();
        SceneGlobals::resetForTesting(); // the reward bubbles
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellStateForTesting(); // the app log opens in the next test's home
        home_.reset();
        platform::DeviceProfile::resetCurrent();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }

    std::shared_ptr<PurchasePack> addPack(const std::string& id, int type, int toothpaste,
                                          const char* item = kItemToothpaste) {
        auto pack = PurchasePack::packWithId(id, type, 0);
        if (toothpaste != 0)
            pack->addItem(item, toothpaste);
        packs_->addPack(pack);
        return pack;
    }
    // A fresh loaded status whose wallet holds `count`, with nothing pending and nothing recorded yet.
    std::shared_ptr<TuftinCharacterStatus> statusWith(int count) {
        platform::FileSystem::removeItem(statusPath());
        auto status = TuftinCharacterStatus::loadStatus();
        status->addToothpastes(count - status->toothpasteCount());
        status->clearPendingRewards();
        forgetRecords();
        return status;
    }
    void forgetRecords() {
        balances.clear();
        purchased.clear();
        upgradeNotices = 0;
        platform::FileSystem::removeItem(statusPath());
    }
    static int pending(const TuftinCharacterStatus& status) {
        const auto rewards = status.getPendingRewards();
        return rewards ? rewards->front().amount : 0;
    }
    static std::string statusPath() { return TuftinCharacterStatus::statusFilePath(); }
    static bool statusSaved() { return platform::FileSystem::exists(statusPath()); }
    // The status as the file holds it now (decoded alone, not through loadStatus).
    static std::shared_ptr<TuftinCharacterStatus> savedStatus() {
        TuftinCharacterStatus::registerArchiveClasses();
        return std::dynamic_pointer_cast<TuftinCharacterStatus>(
            platform::KeyedUnarchiver::unarchiveObjectWithFile(statusPath(), kCharacterStatusRootKey));
    }
    // The application delegate's settings record, which the store reads and writes.
    static std::shared_ptr<Settings> settingsRecord() { return VessioAppDelegate::getDelegate()->settings(); }
    static bool noAdsRecorded() {
        return settingsRecord()->isUpgradePacketActive(UpgradePacket::getUpgradeIdentifier());
    }
    // The application delegate's flag: the app was opened by a push message.
    static void setPushReceived(bool received) {
        VessioAppDelegate::getDelegate()->setDidReceivePushNotification(received);
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<RecordingHost> host_;
    std::shared_ptr<TuftinPurchasePacks> packs_;
    std::vector<int> balances;
    std::vector<std::shared_ptr<PurchasePack>> purchased;
    int upgradeNotices = 0;
};
