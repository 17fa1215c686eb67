#include "PurchaseFixture.h"

#include "character/CharacterConstants.h"

#include "platform/foundation/data/PropertyList.h"

#include <cstdlib>

namespace {

class RelaunchTest : public PurchaseFixture {
protected:
    // The small pack bought in a fork of this process (over this test's home and store folder),
    // killed as the app tells the store the transaction is finished.
    void buyKilledAtFinish();
};

// The store as the app sees it, with a kill at the moment the app tells it a transaction is
// finished: the process ends there and then, with no destructor, flush or save after it.
class KilledAtFinish final : public platform::StoreService {
public:
    static constexpr int kKilled = 137;
    explicit KilledAtFinish(std::shared_ptr<platform::StoreService> store) : store_(std::move(store)) {}
    bool canMakePayments() const override { return store_->canMakePayments(); }
    void startProductsRequest(std::shared_ptr<platform::ProductsRequest> request) override {
        store_->startProductsRequest(std::move(request));
    }
    void addTransactionObserver(std::weak_ptr<platform::PaymentTransactionObserver> observer) override {
        store_->addTransactionObserver(std::move(observer));
    }
    void removeTransactionObserver(const platform::PaymentTransactionObserver* observer) override {
        store_->removeTransactionObserver(observer);
    }
    void addPayment(const platform::Payment& payment) override { store_->addPayment(payment); }
    void finishTransaction(const platform::PaymentTransaction&) override { std::_Exit(kKilled); }
    void markTransactionCredited(const platform::PaymentTransaction& transaction) override {
        store_->markTransactionCredited(transaction);
    }
    void restoreCompletedTransactions() override { store_->restoreCompletedTransactions(); }
    std::vector<std::shared_ptr<platform::PaymentTransaction>> transactions() const override {
        return store_->transactions();
    }

private:
    std::shared_ptr<platform::StoreService> store_;
};

void RelaunchTest::buyKilledAtFinish() {
    const std::string style = ::testing::FLAGS_gtest_death_test_style;
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(
        {
            platform::Services::install<platform::StoreService>(std::make_shared<KilledAtFinish>(store_));
            manager_->purchaseProductForPack(pack(kSmall));
            runFor(5);
            std::_Exit(0); // not reached: the purchase ends at the kill
        },
        ::testing::ExitedWithCode(KilledAtFinish::kKilled), "");
    ::testing::FLAGS_gtest_death_test_style = style;
}

// Killed after the pack was credited and saved, before the store heard the transaction was
// finished: the store delivers it again at the next start, and it is finished, not credited again.
TEST_F(RelaunchTest, AKillBetweenTheCreditAndTheFinishCreditsThePackOnce) {
    // The kill must happen in a fork of this process, over this test's home and store folder.
    loadGrid({{kSmall, 10}});
    requestProducts();
    buyKilledAtFinish();
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), 13)
        << "credited and saved before the kill";

    relaunch();
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), 13);
    EXPECT_EQ(store_->finishedTransactions(), std::vector<std::string>{transactionId(1)});
    EXPECT_TRUE(store_->transactions().empty());
    EXPECT_EQ(events("InAppPurchaseCompleted").size(), 1u);
    EXPECT_EQ(piap(), (std::map<std::string, int>{})) << "the pending pack is gone with the finish";

    // Nothing is delivered again at the start after.
    relaunch();
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), 13);
}

// The same kill, then the home set back to a copy of its status from before the purchase (the
// copy knows nothing of the credit): the store's credited mark keeps the next start from crediting
// the pack a second time.
TEST_F(RelaunchTest, AHomeSetBackToACopyFromBeforeTheCreditIsNotCreditedAgain) {
    loadGrid({{kSmall, 10}});
    requestProducts();
    status_->saveNewStatusNow();
    const std::string saved = platform::Sandbox::documentsPath() + "/" + kCharacterStatusFileName;
    const auto before = platform::FileSystem::readFile(saved);
    ASSERT_TRUE(before);
    buyKilledAtFinish();
    ASSERT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), 13);
    ASSERT_TRUE(platform::FileSystem::writeFileAtomically(saved, *before));
    ASSERT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), 3);

    relaunch();
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), 3) << "credited once, in the home as it was then";
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), 3);
    EXPECT_EQ(store_->finishedTransactions(), std::vector<std::string>{transactionId(1)});
    EXPECT_TRUE(store_->transactions().empty());
}

// Killed while the pack is being credited, before the credit is saved: the store delivers the
// transaction again at the next start, where it is credited and logged as completed, once.
TEST_F(RelaunchTest, AKillBeforeTheCreditIsSavedLogsThePurchaseOnce) {
    const std::string style = ::testing::FLAGS_gtest_death_test_style;
    ::testing::FLAGS_gtest_death_test_style = "fast";
    loadGrid({{kSmall, 10}});
    requestProducts();
    constexpr int kKilled = 137;
    EXPECT_EXIT(
        {
            // The status announces the credit just before it saves it.
            platform::NotificationCenter::defaultCenter().addObserver(
                kDidPurchasePackNotification, nullptr, [](const platform::Notification&) { std::_Exit(kKilled); });
            manager_->purchaseProductForPack(pack(kSmall));
            runFor(5);
            std::_Exit(0); // not reached
        },
        ::testing::ExitedWithCode(kKilled), "");
    ::testing::FLAGS_gtest_death_test_style = style;
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), 3) << "the credit was never saved";

    relaunch();
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), 13);
    EXPECT_EQ(events("InAppPurchaseCompleted").size(), 1u);
    EXPECT_EQ(store_->finishedTransactions(), std::vector<std::string>{transactionId(1)});
}

// A killed run leaves the temporary files of its saves in the store folder too; the next start
// sweeps them.
TEST_F(RelaunchTest, TheStoreFoldersTemporaryFilesAreSweptAtTheNextStart) {
    loadGrid({{kSmall, 10}});
    const std::string stale = storeFolder() + "/.journal.json.tmp-a1B2c3";
    ASSERT_TRUE(platform::FileSystem::createDirectories(storeFolder()));
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(stale, "{\"transactions\": [{"));
    relaunch();
    EXPECT_FALSE(platform::FileSystem::exists(stale));
    requestProducts();
    manager_->purchaseProductForPack(pack(kSmall));
    runFor(2);
    EXPECT_EQ(status_->toothpasteCount(), 13) << "the store works on";
}

TEST_F(RelaunchTest, PurchaseConfirmedAfterARestartCreditsThePackStoredThen) {
    loadGrid({{kSmall, 10}});
    requestProducts();
    store_->queueOutcome(platform::PaymentOutcome::purchasing());
    manager_->purchaseProductForPack(pack(kSmall));
    runFor(5);
    EXPECT_EQ(status_->toothpasteCount(), 3);

    // The run ends while the store is processing; the grid then gives the small pack 20.
    writeGrid({{kSmall, 20}});
    relaunch();
    notices.clear();
    EXPECT_EQ(pack(kSmall)->getItemAmount(kItemToothpaste), 20);
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), 3);
    EXPECT_EQ(store_->settlePurchasing(platform::PaymentOutcome::purchased()), 1);
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_EQ(piap(), (std::map<std::string, int>{}));
    EXPECT_EQ(store_->finishedTransactions(), std::vector<std::string>{transactionId(1)});
    EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseIAPSuccessNotification});
}

TEST_F(RelaunchTest, PackWithoutItemsStaysUnfinishedUntilTheGridGivesItItems) {
    // Bought while the table's pack has no items: nothing to credit.
    platform::PaymentQueue::defaultQueue().addPayment({kSmall});
    runFor(1);
    EXPECT_EQ(status_->toothpasteCount(), 3);
    EXPECT_EQ(store_->transactions().size(), 1u);
    EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseIAPFailNotification});
    EXPECT_TRUE(events("AdsRemoved").empty());

    // The next launch, still without items: delivered again, still kept.
    relaunch();
    notices.clear();
    runUntilIdle();
    EXPECT_EQ(store_->transactions().size(), 1u);
    EXPECT_EQ(status_->toothpasteCount(), 3);

    writeGrid({{kSmall, 10}});
    relaunch();
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_TRUE(store_->transactions().empty());
}

TEST_F(RelaunchTest, UnreadablePendingPacksAreSetAside) {
    platform::Dictionary plain;
    plain.set(kSmall, "not an archive");
    const std::pair<const char*, platform::Data> files[] = {
        {"garbage", platform::Data{'g', 'a', 'r', 'b', 'a', 'g', 'e'}},
        {"empty", platform::Data{}},
        {"plain property list", platform::PropertyList::serialize(plain, platform::PropertyList::Format::Binary)},
    };
    writeGrid({{kSmall, 10}});
    const std::string path = QZPacksPurchaseManager::packsFilePath();
    const std::string bad = QZUtils::documentsPath(QZPacksPurchaseManager::kBadPacksFileName);
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, bytes));
        relaunch();
        EXPECT_EQ(platform::FileSystem::readFile(bad), bytes);
        EXPECT_FALSE(platform::FileSystem::exists(path));
        EXPECT_FALSE(manager_->pendingPurchasePacks());
    }
    // The empty set works: the next purchase writes a new "piap" beside the bad one.
    requestProducts();
    store_->queueOutcome(platform::PaymentOutcome::purchasing());
    manager_->purchaseProductForPack(pack(kSmall));
    EXPECT_EQ(piap(), (std::map<std::string, int>{{kSmall, 10}}));
    EXPECT_TRUE(platform::FileSystem::exists(bad));
}

TEST_F(RelaunchTest, FailingWritesUnderDocumentsStillCreditFromMemory) {
    loadGrid({{kSmall, 10}, {kMedium, 25}});
    requestProducts();
    store_->queueOutcome(platform::PaymentOutcome::purchasing());
    manager_->purchaseProductForPack(pack(kMedium));
    const auto before = platform::FileSystem::readFile(QZPacksPurchaseManager::packsFilePath());
    ASSERT_TRUE(before);

    platform::FileSystem::Faults faults;
    faults.failUnder = {platform::Sandbox::documentsPath()};
    platform::FileSystem::setFaults(faults);
    manager_->purchaseProductForPack(pack(kSmall));
    runFor(1);
    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_EQ(store_->finishedTransactions(), std::vector<std::string>{transactionId(2)});
    EXPECT_EQ(platform::FileSystem::readFile(QZPacksPurchaseManager::packsFilePath()), before);
    EXPECT_EQ(piap(), (std::map<std::string, int>{{kMedium, 25}}));
}

// Used offer packs last until a grid comes fresh from the server: a grid read from the cache at
// launch keeps them.
TEST_F(RelaunchTest, OnlyAFreshGridClearsTheUsedOfferPacks) {
    writeGrid({{kSmall, 10}});
    const auto document = platform::FileSystem::readText(QZAppsGrid::dataFilePath());
    ASSERT_TRUE(document);
    status_->addToUsedOffersPacks("offer");
    RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(*document, true);
    EXPECT_TRUE(status_->didUseOfferPackWithId("offer")) << "a cached grid";
    RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(*document, false);
    EXPECT_FALSE(status_->didUseOfferPackWithId("offer")) << "a fresh grid";
}

} // namespace
