#include "StoreSimulatorFixture.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"

namespace {

using namespace platform;

class StoreJournalTest : public StoreSimulatorFixture {
protected:
    void buyAndFinish(const std::string& product) {
        store_->queueOutcome(PaymentOutcome::purchased(0));
        queue().addPayment({product});
        runUntilIdle();
        for (const auto& t : queue().transactions())
            if (t->payment().productIdentifier == product)
                queue().finishTransaction(*t);
        runUntilIdle();
    }
};

TEST_F(StoreJournalTest, UnfinishedTransactionReachesEachObserverAddedLater) {
    auto first = observe();
    store_->queueOutcome(PaymentOutcome::purchased(0));
    queue().addPayment({kSmall});
    runUntilIdle();
    ASSERT_EQ(first->lines.size(), 2u);

    auto later = observe();
    EXPECT_TRUE(later->lines.empty()) << "never inline";
    runUntilIdle();
    EXPECT_EQ(later->lines, std::vector<std::string>{"updated 1000000001 purchased " + std::string(kSmall)});
    EXPECT_EQ(first->lines.size(), 2u) << "the first observer is not told again";
}

TEST_F(StoreJournalTest, RelaunchDeliversUnfinishedAndKeepsCompleted) {
    auto observer = observe();
    buyAndFinish(kUpgrade);
    buyAndFinish(kSmall);
    store_->queueOutcome(PaymentOutcome::purchasing());
    queue().addPayment({kSmall});
    store_->queueOutcome(PaymentOutcome::purchased(0));
    queue().addPayment({"com.pelmora.mirrow.toothpastebigpack"});
    runUntilIdle();
    const auto journal = Json::parse(*FileSystem::readText(store_->journalPath()));
    ASSERT_TRUE(journal);
    EXPECT_EQ((*journal)["unfinished"].size(), 2u);
    EXPECT_EQ((*journal)["completed"].size(), 1u);

    observer.reset();
    relaunch();
    auto again = observe();
    runUntilIdle();
    EXPECT_EQ(again->lines, (std::vector<std::string>{
                                "updated 1000000003 purchasing " + std::string(kSmall),
                                "updated 1000000004 purchased com.pelmora.mirrow.toothpastebigpack",
                            }));
    // The store confirms the purchasing one in the new run.
    EXPECT_EQ(store_->settlePurchasing(PaymentOutcome::purchased(0)), 1);
    runUntilIdle();
    EXPECT_EQ(again->lines.back(), "updated 1000000003 purchased " + std::string(kSmall));

    // A non-consumable is restored after the relaunch; the consumables never.
    again->lines.clear();
    queue().restoreCompletedTransactions();
    runUntilIdle();
    EXPECT_EQ(again->lines, (std::vector<std::string>{
                                "updated 1000000005 restored " + std::string(kUpgrade) + " original 1000000001",
                                "restore finished",
                            }));
}

TEST_F(StoreJournalTest, OutcomeStillDueIsSettledInTheNextRun) {
    store_->setDefaultOutcome(PaymentOutcome::purchased(5));
    queue().addPayment({kSmall});
    runFor(1);
    relaunch();
    auto observer = observe();
    runFor(4.999);
    EXPECT_EQ(observer->lines.size(), 1u);
    runFor(0.001);
    EXPECT_EQ(observer->lines.back(), "updated 1000000001 purchased " + std::string(kSmall));
}

TEST_F(StoreJournalTest, UnreadableJournalIsSetAsideAndTheStoreStartsEmpty) {
    std::vector<std::string> warnings;
    const auto sink = Log::addSink([&](LogLevel, const std::string& text) { warnings.push_back(text); });
    const std::string journal = store_->journalPath();
    const std::string bad = folder_.file(StoreSimulator::kBadJournalFileName);
    const char* garbage[] = {"garbage", "", "[]", R"({"nextTransaction": 3, "unfinished": [{"id": 1}], "completed": []})"};
    for (const char* text : garbage) {
        SCOPED_TRACE(text);
        warnings.clear();
        ASSERT_TRUE(FileSystem::writeTextAtomically(journal, text));
        relaunch();
        EXPECT_EQ(FileSystem::readText(bad), std::string(text));
        EXPECT_FALSE(FileSystem::exists(journal));
        EXPECT_TRUE(queue().transactions().empty());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings.front().find("journal.json.bad"), std::string::npos);
    }
    Log::removeSink(sink);
    // The empty store works and writes a good journal.
    store_->setDefaultOutcome(PaymentOutcome::purchased(0));
    queue().addPayment({kSmall});
    runUntilIdle();
    EXPECT_TRUE(Json::parse(*FileSystem::readText(journal)));
}

} // namespace
