/*
 * Restores earlier purchases on a simulated store and checks how the manager ends the run: with
 * one notice carrying the count, or with an alert for the error. Each restored transaction passes
 * through the same crediting as a purchase, so one with a pack is finished and one without stays
 * queued. The failure tests differ in who started the restore, the manager or other code on the
 * shared queue, because the notice posted depends on that.
 */
#include "PurchaseFixture.h"

namespace {

class RestoreTest : public PurchaseFixture {
protected:
    // Non-consumables bought and finished in an earlier run that had no manager.
    void boughtEarlier(const std::vector<std::string>& products) {
        buyInEarlierRun(products);
        // The earlier run may have posted notices of its own; the tests compare the full list
        // after the restore.
        notices.clear();
    }
};

TEST_F(RestoreTest, TwoRestoredOneWithoutPack) {
    writeGrid({{kUnlock, 1}}, kItemUnlockAllPuzzles);
    boughtEarlier({kUnlock, kUpgrade});
    manager_->startRestoringTransactions();
    manager_->startRestoringTransactions(); // ignored while one runs
    runUntilIdle();
    EXPECT_EQ(store_->restoreRequests(), 1);
    ASSERT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseRestoreDoneNotification});
    // The count covers restored transactions, not credited packs: the unlock and the upgrade make
    // 2, though only the unlock is provided.
    EXPECT_EQ(notices[0].userInfo, (platform::Dictionary{{"count", 2}}));
    EXPECT_TRUE(status_->hasUnlockAllPuzzles());
    EXPECT_EQ(status_->receipts().size(), 2u);
    // The upgrade has no pack: it stays in the queue for the upgrade screen.
    ASSERT_EQ(store_->transactions().size(), 1u);
    EXPECT_EQ(store_->transactions()[0]->payment().productIdentifier, kUpgrade);
    EXPECT_FALSE(manager_->isRestoring());
}

TEST_F(RestoreTest, TheUnlockRestoredOnANewHomeUnlocksWhenTheGridGivesItNoItems) {
    // Unlocking everything does not count items: a grid that lists the product bare still credits it.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                          std::string(R"({"iapuPacks": [{"id": ")") +
                                                              kUnlock + R"(", "price": "1.99"}]})"));
    boughtEarlier({kUnlock});
    ASSERT_FALSE(status_->hasUnlockAllPuzzles());
    manager_->startRestoringTransactions();
    runUntilIdle();
    // Stops the test here if the notice is missing, since the next line indexes the list.
    ASSERT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseRestoreDoneNotification});
    EXPECT_EQ(notices[0].userInfo, (platform::Dictionary{{"count", 1}}));
    EXPECT_TRUE(status_->hasUnlockAllPuzzles());
    EXPECT_TRUE(noAdsRecorded());
    EXPECT_TRUE(store_->transactions().empty()) << "finished, so not delivered again at the next launch";
    relaunch();
    runUntilIdle();
    EXPECT_TRUE(status_->hasUnlockAllPuzzles()) << "saved";
}

TEST_F(RestoreTest, FailureWhileRestoringShowsTheErrorAndPostsRestoreFailed) {
    // Set before the restore starts, so that the restore ends with this error.
    store_->setRestoreFailure(0);
    manager_->startRestoringTransactions();
    runUntilIdle();
    EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseRestoreFailedNotification});
    EXPECT_EQ(alertMessages(), std::vector<std::string>{platform::StoreSimulator::errorDescription(0)});
    EXPECT_FALSE(manager_->isRestoring());
}

TEST_F(RestoreTest, FailureOfARestoreStartedElsewhere) {
    // The upgrade screen restores on the same queue.
    store_->setRestoreFailure(2);
    // Bypasses startRestoringTransactions, so the manager has no restore of its own running. Code
    // 2 then shows a fixed text and posts the purchase failure notice instead of the restore one.
    platform::PaymentQueue::defaultQueue().restoreCompletedTransactions();
    runUntilIdle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"Cannot connect to iTunes App Store"});
    EXPECT_EQ(noticeNames(), std::vector<std::string>{kQZPurchaseIAPFailNotification});
    dismissAlerts();
    notices.clear();

    // Any notice left from the first half would break the empty check below. Code 5 shows the
    // store's own description and posts nothing.
    store_->setRestoreFailure(5);
    platform::PaymentQueue::defaultQueue().restoreCompletedTransactions();
    runUntilIdle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{platform::StoreSimulator::errorDescription(5)});
    EXPECT_TRUE(notices.empty());
}

} // namespace
