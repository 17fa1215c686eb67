/*
 * Drives the upgrade engine against the simulated store and checks what it leaves behind: notices
 * to the screen, packets in the host's record, payments and open transactions. The engine and the
 * fixture's pack manager observe the same queue, so several tests also check which of them acts on
 * a product. Tests first arrange the store's answer or an earlier run's purchases, then call the
 * engine and let the run loop turn before reading results.
 */
#include "../purchase/PurchaseFixture.h"

#include "store/purchase/Purchase.h"

#include "platform/store/StoreErrors.h"

namespace {

// Keeps successes as a count and failures as texts in arrival order, so a test can tell one notice
// from two and compare the exact message.
class RecordingScreen : public PurchaseDelegate {
public:
    bool upgradeDidFinished() override {
        ++finished;
        return true;
    }
    bool upgradeDidFailedWithMsg(const std::string& message) override {
        failures.push_back(message);
        return true;
    }
    int finished = 0;
    std::vector<std::string> failures;
};

// The engine beside the pack managers on the one queue, as while the upgrade screen is open.
class UpgradeEngineTest : public PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        openScreen();
    }
    void TearDown() override {
        closeScreen();
        PurchaseFixture::TearDown();
    }
    // The delegate is set before the engine joins the queue, so no transaction can reach an engine
    // that has no screen to report to.
    void openScreen() {
        engine_ = Purchase::create();
        engine_->setDelegate(screen_);
        platform::PaymentQueue::defaultQueue().addTransactionObserver(engine_);
    }
    // The engine leaves the queue before its reference is dropped. A test may already have closed
    // the screen, so TearDown can arrive here with no engine.
    void closeScreen() {
        if (engine_)
            platform::PaymentQueue::defaultQueue().removeTransactionObserver(engine_.get());
        engine_.reset();
    }
    // Products bought and finished in an earlier run that had no observers.
    void boughtEarlier(const std::vector<std::string>& products) {
        // The engine must be off the queue while the earlier run buys, or it would handle those
        // purchases itself and leave nothing for the test to restore.
        closeScreen();
        buyInEarlierRun(products);
        openScreen();
        notices.clear();
    }
    std::shared_ptr<Purchase> engine_;
    std::shared_ptr<RecordingScreen> screen_ = std::make_shared<RecordingScreen>();
};

TEST_F(UpgradeEngineTest, FreshRecordAndPackUpgrades) {
    Settings fresh;
    // The std::string around kSmall gives the braced list a single element type, which the loop
    // needs to deduce it.
    for (const auto& id : {UpgradePacket::getUpgradeIdentifier(), UpgradePacket::getUpgradeIdentifierWithConsumables(),
                           std::string(kSmall)})
        EXPECT_FALSE(fresh.isUpgradePacketActive(id)) << id;
    EXPECT_FALSE(fresh.isOnlyRealUpgradePacketActive());

    // A paid toothpaste pack removes the ads without the upgrade's receipt.
    loadGrid({{kSmall, 10}});
    requestProducts();
    manager_->purchaseProductForPack(pack(kSmall));
    runFor(1);
    const auto packet = host_->record->packetForId(UpgradePacket::getUpgradeIdentifier());
    ASSERT_TRUE(packet);
    EXPECT_FALSE(packet->receipt());
    EXPECT_TRUE(host_->record->isOnlyRealUpgradePacketActive());
    // A second packet, also without a receipt, is enough to turn the answer from true to false.
    host_->record->addUpgradePacket(
        std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifierWithConsumables(), std::nullopt));
    EXPECT_FALSE(host_->record->isOnlyRealUpgradePacketActive());
    EXPECT_EQ(screen_->finished, 0) << "a toothpaste pack is not the upgrade";
}

TEST_F(UpgradeEngineTest, BuyingRecordsThePacketWithItsReceipt) {
    // The fixture may have saved already, so the test compares with this starting count instead of
    // a fixed number.
    const int saves = host_->saves;
    engine_->requestProductData();
    // The identifier is already set when the request returns, before the store has answered.
    EXPECT_EQ(engine_->upgradeIdentifier(), kUpgrade);
    runFor(1);
    EXPECT_EQ(store_->payments(), std::vector<std::string>{kUpgrade});
    const auto packet = host_->record->packetForId(kUpgrade);
    ASSERT_TRUE(packet);
    ASSERT_EQ(store_->finishedTransactions().size(), 1u);
    const std::string id = store_->finishedTransactions()[0];
    // rfind from position 0 can only match at the start, so a result of 0 means the id begins with
    // this prefix.
    EXPECT_EQ(id.rfind("1000000001-", 0), 0u) << id;
    // The receipt is derived from both product and transaction id, so the expected one is built
    // from the id the store really finished.
    EXPECT_EQ(packet->receipt(), platform::StoreSimulator::receiptFor(kUpgrade, id));
    EXPECT_GT(host_->saves, saves);
    EXPECT_EQ(screen_->finished, 1);
    EXPECT_TRUE(screen_->failures.empty());
    EXPECT_TRUE(store_->transactions().empty()) << "finished";
    // The pack manager saw it too, with no pack for it: it provided nothing, so it logs no completion.
    EXPECT_TRUE(events("InAppPurchaseCompleted").empty());
}

TEST_F(UpgradeEngineTest, FailuresByCode) {
    struct Case {
        std::int64_t code;
        const char* text;
    };
    const Case cases[] = {
        {1, "Client is not allowed to issue the request."},  {2, "Upgrade payment was canceled."},
        {3, "Purchase identifier was invalid."},             {4, "This device is not allowed to make the payment."},
        {9, "Transaction cannot be completed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        screen_->failures.clear();
        // The outcome is queued before the request so that the payment which follows meets it. The
        // run below lasts the same 0.5.
        store_->queueOutcome(platform::PaymentOutcome::failed(c.code, 0.5));
        engine_->requestProductData();
        runFor(0.5);
        // Stops the test here when no message came, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(screen_->failures.empty());
        EXPECT_EQ(screen_->failures.front(), c.text);
        EXPECT_TRUE(store_->transactions().empty());
        dismissAlerts(); // the pack manager's own alert
    }
    EXPECT_EQ(screen_->finished, 0);
    EXPECT_FALSE(host_->record->isUpgradePacketActive(kUpgrade));

    screen_->failures.clear();
    // With the product gone the engine has nothing to pay for and reports that itself, with no
    // payment code involved.
    store_->removeProduct(kUpgrade);
    engine_->requestProductData();
    runUntilIdle();
    EXPECT_EQ(screen_->failures, std::vector<std::string>{"No upgrade available"});

    screen_->failures.clear();
    // The product is still removed, yet the message is the request error's own text: a failed
    // request is reported before any missing product.
    store_->setProductsRequestFailure(platform::Error::make(platform::kStoreErrorDomain, 0, "no store"));
    engine_->requestProductData();
    runUntilIdle();
    EXPECT_EQ(screen_->failures, std::vector<std::string>{"no store"});
}

TEST_F(UpgradeEngineTest, RestoreOfTheUpgradeFinishesOnceAfterTheRestore) {
    writeGrid({{kUnlock, 1}}, kItemUnlockAllPuzzles);
    // Two products come back, so the restored count below is 2, while the screen hears of the
    // upgrade just once.
    boughtEarlier({kUpgrade, kUnlock});
    engine_->restorePurchsases();
    EXPECT_TRUE(engine_->inRestoreProcess());
    runUntilIdle();
    EXPECT_EQ(screen_->finished, 1);
    EXPECT_EQ(engine_->restoredTransactionsCount(), 2);
    EXPECT_TRUE(host_->record->packetForId(kUpgrade)->receipt());
    EXPECT_FALSE(engine_->isRestoring());
    EXPECT_TRUE(store_->payments().empty());
    EXPECT_TRUE(status_->hasUnlockAllPuzzles()) << "the other product is the pack manager's";
}

TEST_F(UpgradeEngineTest, RestoreOfOtherProductsOnlyStartsThePurchase) {
    // A restored pack with items would record the no-ads packet itself; this one has none.
    boughtEarlier({"com.pelmora.mirrow.toothpasteinfinitepack"});
    engine_->restorePurchsases();
    runUntilIdle();
    EXPECT_EQ(engine_->restoredTransactionsCount(), 1);
    // The one restored product is not the upgrade, so the engine goes on to pay for it. Success is
    // checked only after another second.
    EXPECT_EQ(store_->payments(), std::vector<std::string>{kUpgrade});
    runFor(1);
    EXPECT_EQ(screen_->finished, 1);
}

TEST_F(UpgradeEngineTest, RestoreWithNothingOrFailing) {
    engine_->restorePurchsases();
    runUntilIdle();
    EXPECT_EQ(screen_->failures, std::vector<std::string>{"You have not bought this purchase yet."});

    screen_->failures.clear();
    // The store's description of the error reaches the screen unchanged.
    store_->setRestoreFailure(0);
    engine_->restorePurchsases();
    runUntilIdle();
    EXPECT_EQ(screen_->failures, std::vector<std::string>{platform::StoreSimulator::errorDescription(0)});
    dismissAlerts();

    // A restore the engine did not start: code 2 reports, another code starts the purchase.
    screen_->failures.clear();
    store_->setRestoreFailure(2);
    engine_->checkIfAnyTransactionCanBeRestored();
    runUntilIdle();
    EXPECT_EQ(screen_->failures, std::vector<std::string>{"Cannot connect to iTunes App Store"});
    dismissAlerts();
    store_->setRestoreFailure(7);
    engine_->checkIfAnyTransactionCanBeRestored();
    runUntilIdle();
    EXPECT_EQ(store_->payments(), std::vector<std::string>{kUpgrade});
    // The payment has not completed yet, so its transaction is still in the queue and can be read
    // from the front.
    EXPECT_EQ(engine_->getProductIdentifierFromTransaction(*store_->transactions().front()), kUpgrade);
}

TEST_F(UpgradeEngineTest, ToothpastePurchaseLeftForARetryIsNotTouched) {
    // Bought while the pack had no items: the pack manager keeps it for a later run.
    closeScreen();
    platform::PaymentQueue::defaultQueue().addPayment({kSmall});
    runFor(1);
    ASSERT_EQ(store_->transactions().size(), 1u);

    relaunch();
    openScreen();
    runUntilIdle();
    EXPECT_EQ(store_->transactions().size(), 1u) << "not finished by the engine";
    EXPECT_EQ(screen_->finished, 0);
    EXPECT_FALSE(host_->record->isUpgradePacketActive(kSmall));

    closeScreen();
    // Now the grid gives the pack 10 items, so the next run can deliver the kept purchase and
    // finish its transaction. A count of 13 means 3 were held before and the pack was added once.
    writeGrid({{kSmall, 10}});
    relaunch();
    runUntilIdle();
    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_TRUE(store_->transactions().empty());
}

} // namespace
