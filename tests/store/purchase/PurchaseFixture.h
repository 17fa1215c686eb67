#pragma once

// A temporary home with a grid document, the store simulator over a folder outside the home, the
// application's character status, settings record and pack table, and the shared purchase
// manager observing the queue, all on the manual clock. relaunch() makes every one of them anew
// over the same home and store folder, as the next run of the program does. The purchase
// manager's notifications are written down with their clock times; alerts are read off the window.

#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/foundation/QZUtils.h"
#include "shell/ShellState.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/QZRewardsPurchaseManager.h"
#include "store/Settings.h"
#include "store/StoreConstants.h"
#include "scene/SceneGlobals.h"
#include "store/StoreGlobals.h"
#include "store/StoreHost.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/CoreState.h"
#include "platform/core/ErrorObject.h"
#include "platform/core/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/time/Clock.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/store/StoreSimulator.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ShownAlerts.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/AlertView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Counts the saves of the settings record, which the fixture gives the delegate.
class PurchaseHost : public StoreHost {
public:
    void saveSettings() override { ++saves; }
    std::shared_ptr<Settings> record = std::make_shared<Settings>();
    int saves = 0;
};

struct Notice {
    std::string name;
    double time = 0;
    std::optional<platform::Error> error;
    platform::Dictionary userInfo;
};

class PurchaseFixture : public platform::UiTest {
protected:
    static constexpr const char* kSmall = "com.pelmora.mirrow.toothpastesmallpack";
    static constexpr const char* kMedium = "com.pelmora.mirrow.toothpastemediumpack";
    static constexpr const char* kUnlock = "com.pelmora.mirrow.unlockallpuzzles";
    static constexpr const char* kUpgrade = "com.pelmora.mirrow.upgrade";

    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        platform::Keychain::setDirectory(outside_.file("keychain"));
        clock().setNow(415706400);
        platform::Services::install<platform::ReachabilityBackend>(reach_);
        for (const char* name : {kQZPurchaseProductDataDoneNotification, kQZPurchaseProductDataFailedNotification,
                                 kQZPurchaseIAPSuccessNotification, kQZPurchaseIAPFailNotification,
                                 kQZPurchaseRestoreDoneNotification, kQZPurchaseRestoreFailedNotification})
            platform::NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const platform::Notification& n) {
                Notice notice{n.name, platform::Clock::shared().monotonic() - start_, {}, n.userInfo};
                if (auto error = std::dynamic_pointer_cast<platform::ErrorObject>(n.object))
                    notice.error = error->error();
                notices.push_back(std::move(notice));
            });
        relaunch();
    }
    void TearDown() override {
        for (const auto& alert : alerts())
            alert->removeFromSuperview();
        manager_.reset();
        status_.reset();
        store_.reset();
        StoreGlobals::resetForTesting();
        SceneGlobals::resetForTesting(); // the reward bubbles
        MinigamesGlobals::resetForTesting();
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        resetShellStateForTesting();
        platform::NotificationCenter::resetDefault();
        platform::Services::reset();
        platform::FileSystem::resetFaults();
        home_.reset();
        platform::Keychain::resetForTesting();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    // The next run: a new store over the same folder, a new grid read from the home's document,
    // pack table, status and shared manager. Scripting of the store is set again by the caller.
    void relaunch() {
        manager_.reset();
        runUntilIdle();
        StoreGlobals::resetForTesting();
        SceneGlobals::resetForTesting(); // the reward bubbles
        StoreGlobals::shared().host = host_;
        VessioAppDelegate::getDelegate()->setSettings(host_->record);
        resetMarketingStateForTesting();
        store_ = platform::StoreSimulator::create(storeFolder());
        platform::Services::install<platform::StoreService>(store_);
        if (const auto document = platform::FileSystem::readText(QZAppsGrid::dataFilePath()))
            RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(*document, true);
        packs_ = std::make_shared<TuftinPurchasePacks>();
        PurchasePacks::setSharedPurchasePacks(packs_);
        packs_->updatePurchasePacksFromGrid();
        status_ = TuftinCharacterStatus::loadStatus();
        VessioAppDelegate::getDelegate()->setCharacterStatus(status_);
        manager_ = std::dynamic_pointer_cast<QZRewardsPurchaseManager>(QZPurchaseManager::sharedManager());
        start_ = platform::Clock::shared().monotonic();
    }
    // Non-consumables bought and finished in an earlier run that had no manager, then the next run.
    void buyInEarlierRun(const std::vector<std::string>& products) {
        manager_.reset();
        StoreGlobals::shared().purchaseManager.reset();
        auto store = platform::StoreSimulator::create(storeFolder());
        platform::Services::install<platform::StoreService>(store);
        store->setDefaultOutcome(platform::PaymentOutcome::purchased(0));
        for (const auto& product : products)
            platform::PaymentQueue::defaultQueue().addPayment({product});
        runUntilIdle();
        for (const auto& t : store->transactions())
            platform::PaymentQueue::defaultQueue().finishTransaction(*t);
        runUntilIdle();
        relaunch();
    }
    // The grid's packs: product id (or any pack id) -> toothpaste amount.
    void writeGrid(const std::map<std::string, int>& toothpaste, const std::string& item = kItemToothpaste) {
        std::string packs;
        for (const auto& [id, amount] : toothpaste)
            packs += std::string(packs.empty() ? "" : ",") + R"({"id": ")" + id + R"(", "price": "0.99", "items": [{"name": ")" +
                     item + R"(", "amount": ")" + std::to_string(amount) + R"("}]})";
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                              R"({"iapuPacks": [)" + packs + "]}"));
    }
    // The grid written and read, as after a load.
    void loadGrid(const std::map<std::string, int>& toothpaste, const std::string& item = kItemToothpaste) {
        writeGrid(toothpaste, item);
        RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(*platform::FileSystem::readText(QZAppsGrid::dataFilePath()), true);
        packs_->updatePurchasePacksFromGrid();
    }
    // Products requested and answered.
    void requestProducts() {
        manager_->requestProductData();
        runUntilIdle();
        ASSERT_TRUE(manager_->availableProducts());
    }
    std::shared_ptr<PurchasePack> pack(const std::string& id) const { return packs_->getPackWithId(id); }

    std::string storeFolder() const { return outside_.file("store"); }
    // The id of the store's n-th transaction (from 1): its number and the journal's identity.
    std::string transactionId(int n) const {
        const auto journal =
            platform::Json::parse(platform::FileSystem::readText(store_->journalPath()).value_or(""));
        return platform::StoreJournal::transactionIdentifier(
            platform::StoreJournal::kFirstTransaction + n - 1,
            journal ? (*journal)["identity"].asString() : "");
    }
    // The pending packs as "piap" holds them: id -> toothpaste; nothing when it cannot be read.
    std::optional<std::map<std::string, int>> piap() const {
        PurchasePack::registerArchiveClasses();
        const auto bytes = platform::FileSystem::readFile(QZPacksPurchaseManager::packsFilePath());
        auto unarchiver = bytes ? platform::KeyedUnarchiver::create(*bytes) : nullptr;
        const auto entries = unarchiver ? unarchiver->decodeObjectDictionaryForKey("root") : std::nullopt;
        if (!entries)
            return std::nullopt;
        std::map<std::string, int> packs;
        for (const auto& [id, object] : *entries)
            packs[id] = std::dynamic_pointer_cast<PurchasePack>(object)->getItemAmount(kItemToothpaste);
        return packs;
    }
    std::vector<std::string> noticeNames() const {
        std::vector<std::string> names;
        for (const auto& n : notices)
            names.push_back(n.name);
        return names;
    }
    std::vector<std::shared_ptr<platform::AlertView>> alerts() const {
        return platform::testing::shownAlerts(*window());
    }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> messages;
        for (const auto& alert : alerts())
            messages.push_back(alert->message());
        return messages;
    }
    // Presses each alert's button (index 0, its only one).
    void dismissAlerts() {
        for (const auto& alert : alerts())
            alert->dismissWithClickedButtonIndex(0, false);
        runUntilIdle();
    }
    std::vector<platform::testing::LoggedEvent> events(const std::string& name) const {
        std::vector<platform::testing::LoggedEvent> found;
        for (auto& e : platform::testing::loggedEvents(home_->path().string()))
            if (e.name == name)
                found.push_back(e);
        return found;
    }
    bool noAdsRecorded() const { return host_->record->isUpgradePacketActive(UpgradePacket::getUpgradeIdentifier()); }
    static std::string receiptOf(const std::string& product, const std::string& transaction) {
        const auto bytes = platform::StoreSimulator::receiptFor(product, transaction);
        return QZUtils::base64StringFromData(bytes);
    }

    std::optional<platform::testing::TemporaryHome> home_;
    platform::testing::ScratchFolder outside_;
    std::shared_ptr<PurchaseHost> host_ = std::make_shared<PurchaseHost>();
    std::shared_ptr<platform::FakeReachabilityBackend> reach_ =
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi);
    std::shared_ptr<platform::StoreSimulator> store_;
    std::shared_ptr<TuftinPurchasePacks> packs_;
    std::shared_ptr<TuftinCharacterStatus> status_;
    std::shared_ptr<QZRewardsPurchaseManager> manager_;
    std::vector<Notice> notices;
    double start_ = 0;
};
