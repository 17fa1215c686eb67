/*
 * Drives payments through the queue against the simulated store and checks what observers are
 * told, in which order and at which simulated time. A test scripts an outcome on the store, adds a
 * payment and then runs the loop; nothing reaches an observer until it does. The recording
 * observer keeps each notice as a line of text and the updated transactions in a list beside it.
 * Transaction numbers count up from 1000000001 within a test, so the expected lines depend on the
 * order in which payments are added.
 */
#include "StoreSimulatorFixture.h"

#include "platform/store/StoreErrors.h"

namespace {

using namespace platform;

class PaymentQueueTest : public StoreSimulatorFixture {};

TEST_F(PaymentQueueTest, DefaultOutcomeIsPurchasedAfterOneSecond) {
    auto observer = observe();
    queue().addPayment({kSmall});
    EXPECT_TRUE(observer->lines.empty()) << "never inline";
    runUntilIdle();
    // Running until idle delivers the purchasing notice but does not jump ahead to the timed
    // outcome. The purchase comes at exactly one second: nothing new after 0.999, then the second
    // line after 0.001 more.
    EXPECT_EQ(observer->lines, std::vector<std::string>{"updated 1000000001 purchasing " + std::string(kSmall)});
    runFor(0.999);
    EXPECT_EQ(observer->lines.size(), 1u);
    runFor(0.001);
    ASSERT_EQ(observer->lines.size(), 2u);
    EXPECT_EQ(observer->lines[1], "updated 1000000001 purchased " + std::string(kSmall));
    const auto& bought = observer->received.back();
    const std::string receipt = "tuftin-store-receipt product=" + std::string(kSmall) +
                                " transaction=" + bought->transactionIdentifier();
    EXPECT_EQ(bought->transactionReceipt(), Data(receipt.begin(), receipt.end()));
    EXPECT_EQ(store_->payments(), std::vector<std::string>{kSmall});

    // Until finished the transaction stays in the queue.
    EXPECT_EQ(queue().transactions().size(), 1u);
    // Finishing is confirmed through the loop as well: the observer's "removed" line is checked
    // after another run, and the store records the full identifier.
    queue().finishTransaction(*bought);
    runUntilIdle();
    EXPECT_TRUE(queue().transactions().empty());
    EXPECT_EQ(observer->lines.back(), "removed 1000000001");
    EXPECT_EQ(store_->finishedTransactions(), std::vector<std::string>{bought->transactionIdentifier()});
}

TEST_F(PaymentQueueTest, ScriptedOutcomesInTurnThenTheDefault) {
    auto observer = observe();
    store_->queueOutcome(PaymentOutcome::failed(2));
    store_->queueOutcome(PaymentOutcome::failed(4, 0.5));
    store_->setDefaultOutcome(PaymentOutcome::purchased(0));
    // Outcomes are handed out in the order of the payments: the first takes code 2, the second
    // code 4 after 0.5 seconds, and the third finds the script used up and takes the default. The
    // third therefore settles before the second.
    for (int i = 0; i < 3; ++i)
        queue().addPayment({kSmall});
    runFor(1);
    const std::string p = kSmall;
    EXPECT_EQ(observer->lines, (std::vector<std::string>{
                                   "updated 1000000001 purchasing " + p,
                                   "updated 1000000002 purchasing " + p,
                                   "updated 1000000003 purchasing " + p,
                                   "updated 1000000001 failed " + p + " code 2",
                                   "updated 1000000003 purchased " + p,
                                   "updated 1000000002 failed " + p + " code 4",
                               }));
    // Index 3 is the fourth update, the failure of payment 1, because the three purchasing notices
    // come first.
    const auto& cancelled = observer->received[3];
    EXPECT_EQ(cancelled->error()->domain, kStoreErrorDomain);
    EXPECT_FALSE(cancelled->transactionReceipt());
}

TEST_F(PaymentQueueTest, PurchasingWaitsUntilSettledAndUnknownProductsFail) {
    auto observer = observe();
    store_->queueOutcome(PaymentOutcome::purchasing());
    queue().addPayment({kSmall});
    runFor(60);
    EXPECT_EQ(observer->lines.size(), 1u);
    // A purchasing transaction cannot be finished.
    queue().finishTransaction(*observer->received.front());
    EXPECT_EQ(queue().transactions().size(), 1u);
    // An id the store does not know is reported as false, while settling what is still purchasing
    // returns how many it settled, here one.
    EXPECT_FALSE(store_->settle("999", PaymentOutcome::purchased()));
    EXPECT_EQ(store_->settlePurchasing(PaymentOutcome::purchased(0.5)), 1);
    runFor(0.5);
    EXPECT_EQ(observer->lines.back(), "updated 1000000001 purchased " + std::string(kSmall));

    store_->setDefaultOutcome(PaymentOutcome::purchased(0));
    // The default outcome is a purchase, yet a product outside the catalogue fails with code 3.
    // With payments switched off, even a known product fails, with code 4.
    queue().addPayment({"com.example.unknown"});
    runUntilIdle();
    EXPECT_EQ(observer->lines.back(), "updated 1000000002 failed com.example.unknown code 3");

    store_->setCanMakePayments(false);
    queue().addPayment({kSmall});
    runUntilIdle();
    EXPECT_EQ(observer->lines.back(), "updated 1000000003 failed " + std::string(kSmall) + " code 4");
}

TEST_F(PaymentQueueTest, RemovedObserverHearsNothingMore) {
    auto first = observe();
    auto second = observe();
    queue().addTransactionObserver(second); // twice is once
    store_->setDefaultOutcome(PaymentOutcome::purchased(0));
    queue().addPayment({kSmall});
    // The observer is removed after the payment was added but before the loop runs, so even
    // notices already on their way must not reach it.
    queue().removeTransactionObserver(first.get());
    runUntilIdle();
    EXPECT_TRUE(first->lines.empty());
    // Two lines, purchasing and purchased, show that the second registration did not double the
    // notices.
    EXPECT_EQ(second->lines.size(), 2u);
    EXPECT_EQ(store_->observerCount(), 1u);
}

TEST_F(PaymentQueueTest, RestoreBringsBackNonConsumablesOnly) {
    auto observer = observe();
    store_->setDefaultOutcome(PaymentOutcome::purchased(0));
    queue().addPayment({kSmall});
    queue().addPayment({kUpgrade});
    runUntilIdle();
    for (const auto& t : queue().transactions())
        queue().finishTransaction(*t);
    runUntilIdle();
    observer->lines.clear();

    queue().restoreCompletedTransactions();
    runUntilIdle();
    // The restore makes a new transaction, number 3, that points back to the original upgrade,
    // number 2. The consumable, number 1, is finished too but does not return.
    EXPECT_EQ(observer->lines, (std::vector<std::string>{
                                   "updated 1000000003 restored " + std::string(kUpgrade) + " original 1000000002",
                                   "restore finished",
                               }));
    const auto& restored = observer->received.back();
    EXPECT_EQ(restored->originalTransaction()->payment().productIdentifier, kUpgrade);
    EXPECT_TRUE(restored->transactionReceipt());

    observer->lines.clear();
    // The argument is the error code, so 0 still means a failure: the observer gets "restore
    // failed 0" and no "restore finished".
    store_->setRestoreFailure(0);
    queue().restoreCompletedTransactions();
    runUntilIdle();
    EXPECT_EQ(observer->lines, std::vector<std::string>{"restore failed 0"});
    EXPECT_EQ(store_->restoreRequests(), 2);
}

} // namespace
