/*
 * Checks the toothpaste wallet: its count, the pending reward, the balance notices, the
 * transaction log and whether a change is saved. From 999999 upwards a wallet counts as unlimited,
 * and spending or winning then leaves it untouched. Most tests start from statusWith, which sets
 * the count and then clears the pending reward, the recorded notices and the file, so what is seen
 * afterwards comes from the call under test.
 */
#include "StatusFixture.h"

#include <climits>

namespace {

class WalletTest : public StatusFixture {};

TEST_F(WalletTest, SpendingAndWinningFollowTheUnlimitedLine) {
    struct Case {
        const char* what;
        int start;
        std::function<void(TuftinCharacterStatus&)> act;
        int count;
        int pending;
        std::vector<int> posted;
        bool saved;
    };
    // Adding raises the pending amount and posts a balance even when unlimited, but does not save.
    // Using, paying and winning save and leave pending alone, and do nothing when unlimited.
    // Counts may go below zero, and sums stop at the int limits: -5 - 2147483647 would be
    // -2147483652, so the wallet holds INT_MIN.
    const Case cases[] = {
        {"add", 3, [](auto& s) { s.addToothpastes(5); }, 8, 5, {8}, false},
        {"add a negative amount", 3, [](auto& s) { s.addToothpastes(-5); }, -2, -5, {-2}, false},
        {"add when unlimited", 999999, [](auto& s) { s.addToothpastes(5); }, 999999, 5, {999999}, false},
        {"use", 3, [](auto& s) { s.useToothpaste(); }, 2, 0, {2}, true},
        {"use at none", 0, [](auto& s) { s.useToothpaste(); }, -1, 0, {-1}, true},
        {"use at the last limited count",
         999998,
         [](auto& s) { s.useToothpaste(); },
         999997,
         0,
         {999997},
         true},
        {"use when unlimited", 999999, [](auto& s) { s.useToothpaste(); }, 999999, 0, {}, false},
        {"pay", 10, [](auto& s) { s.payToothpastesForPuzzleUnlock(4); }, 6, 0, {6}, true},
        {"pay when unlimited",
         1000000,
         [](auto& s) { s.payToothpastesForPuzzleUnlock(4); },
         1000000,
         0,
         {},
         false},
        {"win", 3, [](auto& s) { s.didWonToothPaste(4); }, 7, 0, {7}, true},
        {"win when unlimited", 999999, [](auto& s) { s.didWonToothPaste(4); }, 999999, 0, {}, false},
        {"add past the int range",
         999998,
         [](auto& s) { s.addToothpastes(INT_MAX); },
         INT_MAX,
         INT_MAX,
         {INT_MAX},
         false},
        {"pay past the int range",
         -5,
         [](auto& s) { s.payToothpastesForPuzzleUnlock(INT_MAX); },
         INT_MIN,
         0,
         {INT_MIN},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto status = statusWith(c.start);
        ASSERT_EQ(status->toothpasteCount(), c.start);
        c.act(*status);
        EXPECT_EQ(status->toothpasteCount(), c.count);
        EXPECT_EQ(pending(*status), c.pending);
        EXPECT_EQ(balances, c.posted);
        EXPECT_EQ(statusSaved(), c.saved);
        // The file is decoded only where a save is expected; elsewhere there is none to read.
        if (c.saved) {
            EXPECT_EQ(savedStatus()->toothpasteCount(), c.count);
        }
        EXPECT_TRUE(purchased.empty());
    }
}

TEST_F(WalletTest, PendingCountSaturatesToo) {
    auto status = statusWith(3);
    status->addToothpastes(INT_MAX);
    status->addToothpastes(INT_MAX);
    // The second addition would overflow the pending amount, which stays at INT_MAX instead of
    // wrapping to a negative number.
    EXPECT_EQ(pending(*status), INT_MAX);
    EXPECT_TRUE(status->hasInfinityPack());
}

TEST_F(WalletTest, AWheelPrizeIsLoggedAsADailyPack) {
    auto status = statusWith(3);
    status->didWonToothPaste(4);
    ASSERT_EQ(status->transactionLog().size(), 1u);
    const auto& entry = *status->transactionLog()[0];
    EXPECT_EQ(entry.oid(), "daily");
    EXPECT_EQ(entry.type(), "toothpaste");
    EXPECT_EQ(entry.amount(), 4);
    // The logged balance is the one after the prize: 3 + 4 = 7.
    EXPECT_EQ(entry.balance(), 7);
    EXPECT_EQ(savedStatus()->transactionLog().size(), 1u);
}

TEST_F(WalletTest, PendingRewardsAreOneToothpasteEntryUntilCleared) {
    auto status = statusWith(3);
    status->addToothpastes(2);
    const auto rewards = status->getPendingRewards();
    ASSERT_TRUE(rewards);
    // Pending rewards are a list, but toothpaste is gathered in one entry. Once cleared, the
    // answer is no list at all, not an empty one.
    ASSERT_EQ(rewards->size(), 1u);
    EXPECT_EQ(rewards->front().rewardType, "toothpaste");
    EXPECT_EQ(rewards->front().amount, 2);
    status->clearPendingRewards();
    EXPECT_EQ(status->getPendingRewards(), std::nullopt);
}

} // namespace
