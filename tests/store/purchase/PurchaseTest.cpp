/*
 * Buys packs through the manager against a simulated store, moves time on by exact steps, and
 * reads the outcome from the status, the pending packs in "piap", the notices, the logged events
 * and the store's queue. A purchase leaves its pack pending until the store answers; a credited
 * one is then finished and its pending entry removed. A transaction that could not be provided
 * stays in the queue and is delivered again at a later start. Tests that buy through the manager
 * load the grid and request the products first. The last test leaves the store aside and calls the
 * base class directly.
 */
#include "PurchaseFixture.h"

namespace {

class PurchaseTest : public PurchaseFixture {};

TEST_F(PurchaseTest, BoughtPackIsCreditedAndTheTransactionFinished) {
    loadGrid({{kSmall, 10}});
    requestProducts();
    // Drops what the setup steps may have posted, so the exact list checked below covers the
    // purchase alone.
    notices.clear();
    ASSERT_EQ(status_->toothpasteCount(), 3);
    manager_->purchaseProductForPack(pack(kSmall));
    EXPECT_EQ(piap(), (std::map<std::string, int>{{kSmall, 10}}));
    runFor(0.999); // the store's default: bought after 1 s
    EXPECT_EQ(status_->toothpasteCount(), 3);
    // Completes the full second: 0.999 + 0.001. The credit lands on this step, taking the count
    // from 3 to 3 + 10 = 13.
    runFor(0.001);

    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_EQ(status_->receipts(), std::vector<std::string>{receiptOf(kSmall, transactionId(1))});
    const auto completed = events("InAppPurchaseCompleted");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].args, (platform::Dictionary{{"purchaseItem", kSmall}}));
    EXPECT_TRUE(noAdsRecorded());
    EXPECT_EQ(piap(), (std::map<std::string, int>{}));
    EXPECT_EQ(store_->finishedTransactions(), std::vector<std::string>{transactionId(1)});
    EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseIAPSuccessNotification});
    EXPECT_TRUE(alerts().empty());

    // Ads are reported removed once in the run, however many packs are bought.
    manager_->purchaseProductForPack(pack(kSmall));
    // The second pack takes 13 to 23, while the events read below span the whole run, both
    // purchases included.
    runFor(1);
    EXPECT_EQ(status_->toothpasteCount(), 23);
    const auto removed = events("AdsRemoved");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].args, (platform::Dictionary{{"method", std::string("inAppPurchase-") + kSmall}}));
}

TEST_F(PurchaseTest, BonusPackIsPendingUnderItsProductAndCreditedWithItsOwnItems) {
    const std::string bonus = std::string(kSmall) + "-x";
    loadGrid({{kSmall, 10}, {bonus, 15}});
    requestProducts();
    const auto bonusPack = packs_->getBonusPackWithId(bonus);
    ASSERT_TRUE(bonusPack);
    manager_->purchaseProductForPack(bonusPack);
    // The key is the plain product, since the store knows no "-x" identifier, but the amount is
    // the bonus pack's 15. The credit comes from this entry: 3 + 15 = 18, where the plain pack
    // would give 13.
    EXPECT_EQ(piap(), (std::map<std::string, int>{{kSmall, 15}}));
    EXPECT_EQ(store_->payments(), std::vector<std::string>{kSmall});
    runFor(1);
    EXPECT_EQ(status_->toothpasteCount(), 18);
    EXPECT_EQ(piap(), (std::map<std::string, int>{}));
}

TEST_F(PurchaseTest, FailuresByCode) {
    struct Case {
        std::int64_t code;
        std::optional<std::string> alert;
    };
    // Code 2 is the one case without an alert; StoreKit uses it for a payment the user cancelled.
    // Code 17 gets the same general text as code 0.
    const Case cases[] = {
        {0, "Transaction cannot be completed."},
        {1, "Client is not allowed to issue the request."},
        {2, std::nullopt},
        {3, "Purchase identifier was invalid."},
        {4, "This device is not allowed to make the payment."},
        {17, "Transaction cannot be completed."},
    };
    loadGrid({{kSmall, 10}});
    requestProducts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        notices.clear();
        // Queued before the purchase so that this payment takes it; the failure arrives after 0.5
        // s, the time run below.
        store_->queueOutcome(platform::PaymentOutcome::failed(c.code, 0.5));
        manager_->purchaseProductForPack(pack(kSmall));
        runFor(0.5);
        EXPECT_EQ(alertMessages(), c.alert ? std::vector<std::string>{*c.alert} : std::vector<std::string>{});
        EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseIAPFailNotification});
        EXPECT_TRUE(store_->transactions().empty()) << "finished";
        EXPECT_EQ(piap(), (std::map<std::string, int>{{kSmall, 10}})) << "the pending pack stays";
        EXPECT_EQ(status_->toothpasteCount(), 3);
        // Alerts left open would be counted in the next round's exact list.
        dismissAlerts();
    }
    // Failed transactions are finished as well, one for each case, so none is left to be delivered
    // again.
    EXPECT_EQ(store_->finishedTransactions().size(), std::size(cases));
}

TEST_F(PurchaseTest, UpgradeBoughtOnTheQueueIsLeftUnfinishedHere) {
    // Goes straight to the queue, past the manager's purchase call, so no pack is stored as
    // pending. The manager still observes the transaction and records its receipt.
    platform::PaymentQueue::defaultQueue().addPayment({kUpgrade});
    runFor(1);
    EXPECT_EQ(status_->receipts(), std::vector<std::string>{receiptOf(kUpgrade, transactionId(1))});
    EXPECT_TRUE(events("InAppPurchaseCompleted").empty()) << "nothing was provided";
    EXPECT_EQ(store_->transactions().size(), 1u);
    EXPECT_TRUE(store_->finishedTransactions().empty());
    // The payment itself succeeded; the failure notice tells that nothing could be provided for
    // it.
    EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseIAPFailNotification});
    EXPECT_TRUE(events("AdsRemoved").empty());

    // Delivered again at each start, and still no completion is logged for it.
    for (int start = 1; start <= 2; ++start) {
        relaunch();
        runUntilIdle();
        EXPECT_EQ(store_->transactions().size(), 1u);
        EXPECT_TRUE(events("InAppPurchaseCompleted").empty()) << start;
    }
}

TEST_F(PurchaseTest, UnavailableProductFailsWithoutPaymentOrPendingPack) {
    loadGrid({{kSmall, 10}, {kMedium, 25}});
    // Must come before the request: the grid still lists the medium pack, but the store's answer
    // no longer holds its product.
    store_->removeProduct(kMedium);
    requestProducts();
    notices.clear();
    manager_->purchaseProductForPack(pack(kMedium));
    // The failure is not posted inside the purchase call but 0.01 s later, so a caller has
    // returned before the notice comes.
    runFor(0.009);
    EXPECT_TRUE(notices.empty());
    runFor(0.001);
    EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseIAPFailNotification});
    EXPECT_TRUE(store_->payments().empty());
    EXPECT_FALSE(platform::FileSystem::exists(QZPacksPurchaseManager::packsFilePath()));
    EXPECT_FALSE(manager_->pendingPurchasePacks());
}

TEST_F(PurchaseTest, ProvidingContentIsTheSubclassesJob) {
    auto base = std::make_shared<QZPurchaseManager>();
    // Caught by hand because both the name and the reason of the exception are checked.
    try {
        base->provideContentForProduct(kSmall);
        FAIL() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), platform::NamedException::kInternalInconsistency);
        EXPECT_EQ(e.reason(), "Not implemented");
    }
}

} // namespace
