/*
 * Runs packs through a status and checks every trace a credit leaves: the balance, the pending
 * amount, the transaction log, the posted notices, the no-ads record and the saved file. A pack
 * reaches the status either directly, through didPurchasePack, or by a lookup in the table that
 * addPack fills, as awardDailyPack does. The fixture collects the notices while the status keeps
 * the log, so a test compares both sides after the call. Expected balances build on the 3
 * toothpastes given to statusWith.
 */
#include "StatusFixture.h"

#include "minigames/MinigamesGlobals.h"
#include "minigames/QZPuzzleManager.h"

#include "platform/testing/AnalyticsLog.h"

namespace {

class PackTest : public StatusFixture {};

// One expected log line. Entries are compared by position, so a case must list them in the order
// the status adds them.
struct LogEntry {
    std::string oid;
    int amount;
    int balance;
};

TEST_F(PackTest, CreditingAndReturningPacks) {
    struct Case {
        const char* what;
        // The loop compares the returned pointer with the one in the purchase notice, so an act
        // has to return the very object that the status credited.
        std::function<std::shared_ptr<PurchasePack>(TuftinCharacterStatus&)> act; // answers the pack
        int count;
        int pending;
        // The balances announced, in order. An empty list means that no balance notice may be
        // posted at all, not that the balance is 0.
        std::vector<int> posted;
        bool purchasedPosted;
        bool noAds;
        std::vector<LogEntry> log;
        bool saved;
        bool paidPending;
    };
    const Case cases[] = {
        {"infinite pack",
         [this](TuftinCharacterStatus& s) {
             // 999999 of kItemAllItems sets the balance instead of adding to it: the result is
             // 999999, not 1000002. Nothing becomes pending and no log entry is written, yet the
             // balance notice, the purchase notice and the save still happen.
             auto pack = addPack("infinite", PurchasePackTypeInfinity, 999999, kItemAllItems);
             s.didPurchasePack(pack);
             return pack;
         },
         999999,
         0,
         {999999},
         true,
         true,
         {},
         true,
         true},
        {"small pack without toothpaste",
         [this](TuftinCharacterStatus& s) {
             // With zero toothpastes nothing is credited, announced or saved, but the pack still
             // counts as paid: the no-ads upgrade is recorded and the paid flag is set.
             auto pack = addPack("small", PurchasePackTypeSmall, 0);
             s.didPurchasePack(pack);
             return pack;
         },
         3,
         0,
         {},
         false,
         true,
         {},
         false,
         true},
        {"unlock all puzzles",
         [this](TuftinCharacterStatus& s) {
             // The single unit here is the unlock, not a toothpaste, so the balance stays 3 and
             // the log stays empty, while the purchase is still announced and saved.
             auto pack = addPack("puzzles", PurchasePackTypeUnlockAllPuzzles, 1, kItemUnlockAllPuzzles);
             s.didPurchasePack(pack);
             return pack;
         },
         3,
         0,
         {},
         true,
         true,
         {},
         true,
         true},
        {"paid toothpaste pack",
         [this](TuftinCharacterStatus& s) {
             // The plain credit: 3 + 10 = 13 is posted and logged, and 10 becomes pending.
             auto pack = addPack("medium", PurchasePackTypeMedium, 10);
             s.didPurchasePack(pack);
             return pack;
         },
         13,
         10,
         {13},
         true,
         true,
         {{"medium", 10, 13}},
         true,
         true},
        {"free daily pack",
         [this](TuftinCharacterStatus& s) {
             // A free pack is credited, logged and saved like a paid one (3 + 2 = 5), but it
             // neither records the no-ads upgrade nor sets the paid flag.
             auto pack = addPack("daily", PurchasePackTypeDaily, 2);
             s.didPurchasePack(pack);
             return pack;
         },
         5,
         2,
         {5},
         true,
         false,
         {{"daily", 2, 5}},
         true,
         false},
        {"infinite-typed pack below the line counts its toothpaste",
         [this](TuftinCharacterStatus& s) {
             // One unit short of 999999, the all-items amount is ignored and the pack is handled
             // as an ordinary one. Only the toothpaste added next counts: 3 + 1 = 4, with 1
             // pending.
             auto pack = addPack("almost", PurchasePackTypeInfinity, 999998, kItemAllItems);
             pack->addItem(kItemToothpaste, 1);
             s.didPurchasePack(pack);
             return pack;
         },
         4,
         1,
         {4},
         true,
         true,
         {{"almost", 1, 4}},
         true,
         true},
        {"returned newsletter pack",
         [this](TuftinCharacterStatus& s) {
             auto pack = addPack("newsletter", PurchasePackTypeNewsletter, 5);
             s.giveNewsletterSubscriptionPack(); // 8, pending 5
             // Clearing puts the pending amount back to 0, so the return below takes it to -5.
             // Without this step the 5 given and the 5 taken would cancel out.
             s.clearPendingRewards();            // the bubble showed it
             // Drops the notices caused by giving the pack, so that the expected balance list {3}
             // holds only what the return posts. The transaction log belongs to the status and
             // keeps both entries.
             forgetRecords();
             // The return is logged as -5 with balance 8, the balance before the deduction,
             // whereas a credit logs the balance after it.
             s.removeNewsletterSubscriptionPack();
             return pack;
         },
         3,
         -5,
         {3},
         true,
         false,
         {{"newsletter", 5, 8}, {"newsletter", -5, 8}},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The no-ads record lives in the settings. Were they shared between cases, a paid case
        // would find the upgrade already recorded and post no notice.
        VessioAppDelegate::getDelegate()->setSettings(std::make_shared<Settings>());
        auto status = statusWith(3);
        const auto pack = c.act(*status);
        EXPECT_EQ(status->toothpasteCount(), c.count);
        EXPECT_EQ(pending(*status), c.pending);
        EXPECT_EQ(balances, c.posted);
        EXPECT_EQ(purchased.size(), c.purchasedPosted ? 1u : 0u);
        // The size check above does not stop the test when it fails, so the list is tested again
        // before its first element is read.
        if (c.purchasedPosted && !purchased.empty()) {
            EXPECT_EQ(purchased[0], pack);
        }
        EXPECT_EQ(noAdsRecorded(), c.noAds);
        EXPECT_EQ(upgradeNotices, c.noAds ? 1 : 0);
        const auto& log = status->transactionLog();
        // Fatal on purpose, because the loop below indexes both lists by the same position.
        ASSERT_EQ(log.size(), c.log.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i]->oid(), c.log[i].oid);
            EXPECT_EQ(log[i]->amount(), c.log[i].amount);
            EXPECT_EQ(log[i]->balance(), c.log[i].balance);
        }
        EXPECT_EQ(statusSaved(), c.saved);
        if (c.saved) {
            EXPECT_EQ(savedStatus()->toothpasteCount(), c.count);
        }
        EXPECT_EQ(status->pendingRewardsContainsPaidItem(), c.paidPending);
    }
}

TEST_F(PackTest, UnlockAllPuzzlesCompletesEveryPicture) {
    auto status = statusWith(3);
    status->didPurchasePack(addPack("puzzles", PurchasePackTypeUnlockAllPuzzles, 1, kItemUnlockAllPuzzles));
    EXPECT_TRUE(status->hasUnlockAllPuzzles());
    // 65 is the number of pictures available. The mask is 0 as well, since no picture is left in
    // progress, and areAllPuzzlesUnlocked depends on both values.
    EXPECT_EQ(status->unlockedPuzzles(), 65u);
    EXPECT_EQ(status->revealedPuzzleParts(), 0u);
    EXPECT_TRUE(status->puzzleManager()->areAllPuzzlesUnlocked());
    auto saved = savedStatus();
    EXPECT_TRUE(saved->hasUnlockAllPuzzles());
    EXPECT_EQ(saved->unlockedPuzzles(), 65u);
}

TEST_F(PackTest, NoAdsIsRecordedOnceAndSaved) {
    auto status = statusWith(3);
    status->didPurchasePack(addPack("small", PurchasePackTypeSmall, 5));
    // The second paid pack finds the upgrade already recorded, so both the notice count and the
    // number of settings saves stay at 1.
    status->didPurchasePack(addPack("big", PurchasePackTypeBig, 20));
    EXPECT_EQ(upgradeNotices, 1);
    EXPECT_EQ(host_->settingsSaves, 1);
    const auto packet = settingsRecord()->packetForId(UpgradePacket::getUpgradeIdentifier());
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->receipt(), std::nullopt);
    EXPECT_TRUE(settingsRecord()->isOnlyRealUpgradePacketActive());
}

TEST_F(PackTest, NothingIsCreditedForAPackTheTableLacks) {
    auto status = statusWith(3);
    status->didPurchasePackWithId("unknown");
    status->didPurchasePack(nullptr);
    status->didReturnPack(nullptr);
    // The table holds no daily pack yet, so the lookup finds nothing to award.
    status->awardDailyPack();
    EXPECT_EQ(status->toothpasteCount(), 3);
    EXPECT_TRUE(balances.empty());
    EXPECT_TRUE(purchased.empty());
    EXPECT_FALSE(statusSaved());

    addPack("daily", PurchasePackTypeDaily, 1);
    // The same call now finds a pack of 1, giving 3 + 1 = 4. The balance is read after the
    // reinstall award too, so that award must add nothing.
    status->awardDailyPack();
    status->awardReinstallPack(); // a reinstall earns nothing
    EXPECT_EQ(status->toothpasteCount(), 4);
}

// Some types are free by themselves, and the flag makes other types free as well. The ad reward
// type appears with both flag values to show that there the flag alone decides.
TEST_F(PackTest, FreePacksByTypeOrFlag) {
    const struct {
        int type;
        bool flag;
        bool free;
    } cases[] = {
        {PurchasePackTypePush, false, true},         {PurchasePackTypeDaily, false, true},
        {PurchasePackTypeFirstInstall, false, true}, {PurchasePackTypeNewsletter, false, true},
        {PurchasePackTypePushRegister, false, true}, {PurchasePackTypeFBLike, false, true},
        {PurchasePackTypeFBInvite, false, true},     {PurchasePackTypeDailyReminder, false, true},
        {PurchasePackTypeSmall, false, false},       {PurchasePackTypeAdReward, false, false},
        {PurchasePackTypeAdReward, true, true},      {PurchasePackTypeNone, true, true},
        {PurchasePackTypeFreeOffer, false, false},
    };
    auto status = statusWith(3);
    for (const auto& c : cases) {
        auto pack = PurchasePack::packWithId("p", c.type, 0);
        pack->setFreeFlag(c.flag);
        EXPECT_EQ(status->isFreePack(*pack), c.free) << c.type << " " << c.flag;
    }
}

TEST_F(PackTest, AnAdRewardTellsTheShop) {
    auto status = statusWith(3);
    auto pack = PurchasePack::packWithId("gcAdRewards", PurchasePackTypeAdReward, 0);
    pack->setFreeFlag(true);
    pack->addItem(kItemToothpaste, 2);
    // This pack was never put in the table: didPurchasePack works from the object it is given. The
    // flag makes it free, so the 2 toothpastes are credited without setting the paid flag.
    status->didPurchasePack(pack);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("didUserReceivedGoodsViaAd"));
    EXPECT_FALSE(status->pendingRewardsContainsPaidItem());
    EXPECT_EQ(status->toothpasteCount(), 5);
}

TEST_F(PackTest, PushRewardIsCreditedOnlyForAPushOpenedStartWithAPositivePack) {
    auto status = statusWith(3);
    auto push = addPack("push", PurchasePackTypePush, 0);
    setPushReceived(true);
    status->checkIfReceivedPushNotification(); // a pack of zeros credits nothing
    EXPECT_FALSE(status->didGivePushReward());
    EXPECT_EQ(platform::testing::loggedEventCount(home_->path().string(), "RewardStats"), 0);

    // The table holds this same object, so the added item is seen by the next check without
    // registering the pack again.
    push->addItem(kItemToothpaste, 2);
    setPushReceived(false);
    status->checkIfReceivedPushNotification();
    EXPECT_FALSE(status->didGivePushReward());

    setPushReceived(true);
    status->checkIfReceivedPushNotification();
    EXPECT_TRUE(status->didGivePushReward());
    EXPECT_EQ(status->toothpasteCount(), 5);
    // Three checks have run by now but only the last one credited, so exactly one event may be in
    // the log.
    const auto events = platform::testing::loggedEvents(home_->path().string());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "RewardStats");
    EXPECT_EQ(events[0].args, (platform::Dictionary{{"reward", "notification"}}));
}

// Which item counts as the reward depends on the table: the fixture's reads toothpaste and a plain
// PurchasePacks reads coins. The same coins pack therefore gives 0 in one and 7 in the other, and
// an unknown id gives 0.
TEST_F(PackTest, RewardAmountsReadTheTablesRewardItem) {
    addPack("AdColony", 12001, 3);
    auto coins = PurchasePack::packWithId("coinsPack", 0, 0);
    coins->addItem(kItemCoins, 7);
    packs_->addPack(coins);
    EXPECT_EQ(packs_->getRewardAmountForPackId("AdColony"), 3);
    EXPECT_EQ(packs_->getRewardAmountForPackId("coinsPack"), 0);
    EXPECT_EQ(packs_->getRewardAmountForPackId("missing"), 0);
    PurchasePacks base;
    base.addPack(coins);
    EXPECT_EQ(base.getRewardAmountForPackId("coinsPack"), 7);
}

TEST_F(PackTest, ReportedEntriesLeaveTheLogAndLaterOnesStay) {
    auto status = statusWith(3);
    status->getRewardsFromServer(); // the grid does not ask for it: no check
    EXPECT_FALSE(status->didCheckForRewards());
    status->addReceipt("r1");
    status->addReceipt("r1");
    EXPECT_EQ(status->receipts(), std::vector<std::string>{"r1"});
    status->didPurchasePack(addPack("small", PurchasePackTypeSmall, 5));
    // Plain auto makes a copy, so the entry logged later does not slip into the reported list.
    const auto reported = status->transactionLog();
    ASSERT_EQ(reported.size(), 1u);

    // The server took a report: what it carried leaves the log, later entries stay.
    status->didWonToothPaste(1);
    status->removeFromTransactionLog(reported);
    ASSERT_EQ(status->transactionLog().size(), 1u);
    // A won toothpaste is logged under the id "daily", which tells the surviving entry from the
    // reported "small" one.
    EXPECT_EQ(status->transactionLog()[0]->oid(), "daily");
}

} // namespace
