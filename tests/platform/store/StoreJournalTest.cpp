#include "StoreSimulatorFixture.h"

#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"

#include <csignal>
#include <functional>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace platform;

// Another run of the program over the same store folder, as a forked process: it does its part,
// says so, and stays until it is killed.
class OtherRun {
public:
    explicit OtherRun(const std::function<void()>& part) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            part();
            const char done = 1;
            static_cast<void>(::write(ready[1], &done, 1));
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char done = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &done, 1) == 1;
        ::close(ready[0]);
    }
    ~OtherRun() { kill(); }
    bool isReady() const { return ready_; }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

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

// Ids carry the journal's identity: a journal made again (set aside, removed, another folder)
// numbers from 1000000001 again, and still no id repeats one the home saw before.
TEST_F(StoreJournalTest, IdsNeverRepeatAcrossJournals) {
    Log::setWritesToStandardError(false);
    std::set<std::string> seen;
    const auto buy = [&] {
        auto observer = observe();
        store_->queueOutcome(PaymentOutcome::purchased(0));
        queue().addPayment({kSmall});
        runUntilIdle();
        EXPECT_EQ(numberOf(observer->received.back()->transactionIdentifier()), "1000000001");
        EXPECT_TRUE(seen.insert(observer->received.back()->transactionIdentifier()).second)
            << observer->received.back()->transactionIdentifier() << " handed out twice";
    };
    const std::function<void()> resets[] = {
        [&] { ASSERT_TRUE(FileSystem::writeTextAtomically(store_->journalPath(), "damaged")); },
        [&] { ASSERT_TRUE(FileSystem::removeItem(folder_.path().string())); },
    };
    buy();
    for (const auto& reset : resets) {
        reset();
        relaunch();
        buy();
    }
}

// A journal saved before ids carried an identity: its transactions come back under their ids,
// the count goes on, and the journal gets an identity.
TEST_F(StoreJournalTest, AJournalWithPlainIdsIsReadAndCountsOn) {
    ASSERT_TRUE(FileSystem::createDirectories(folder_.path().string()));
    ASSERT_TRUE(
        FileSystem::writeTextAtomically(store_->journalPath(), std::string(R"({"nextTransaction": 1000000005,
        "unfinished": [{"id": "1000000004", "product": ")") + kSmall +
                                                                   R"(", "state": "purchased", "date": 1}],
        "completed": [{"id": "1000000002", "product": ")" + kUpgrade +
                                                                   R"(", "date": 1}]})"));
    relaunch();
    auto observer = observe();
    runUntilIdle();
    ASSERT_EQ(observer->received.size(), 1u);
    EXPECT_EQ(observer->received[0]->transactionIdentifier(), "1000000004");
    store_->queueOutcome(PaymentOutcome::purchasing());
    queue().addPayment({kSmall});
    runUntilIdle();
    const auto journal = Json::parse(*FileSystem::readText(store_->journalPath()));
    ASSERT_TRUE(journal);
    const std::string identity = (*journal)["identity"].asString();
    EXPECT_GE(identity.size(), 16u);
    EXPECT_EQ(observer->received.back()->transactionIdentifier(), "1000000005-" + identity);
    queue().restoreCompletedTransactions();
    runUntilIdle();
    EXPECT_EQ(observer->lines.back(), "restore finished");
    EXPECT_EQ(observer->lines[observer->lines.size() - 2],
              "updated 1000000006 restored " + std::string(kUpgrade) + " original 1000000002");
}

// A payment belongs to the home that made it: a run of another home on the same folder neither
// delivers nor settles it, though its own run has ended; the next start of its home does both.
TEST_F(StoreJournalTest, APaymentWaitsForItsOwnHome) {
    platform::testing::ScratchFolder other;
    const std::string homeA = home_.path().string(), homeB = other.path().string();
    store_->queueOutcome(PaymentOutcome::purchasing());
    queue().addPayment({kSmall});
    runUntilIdle(); // A's run ends before the store settles

    Sandbox::setHome(homeB);
    relaunch();
    auto seenByB = observe();
    EXPECT_EQ(store_->settlePurchasing(PaymentOutcome::purchased(0)), 0);
    runUntilIdle();
    EXPECT_TRUE(seenByB->lines.empty());
    EXPECT_TRUE(queue().transactions().empty());
    seenByB.reset();

    Sandbox::setHome(homeA);
    relaunch();
    auto seenByA = observe();
    EXPECT_EQ(store_->settlePurchasing(PaymentOutcome::purchased(0)), 1);
    runUntilIdle();
    EXPECT_EQ(seenByA->lines,
              (std::vector<std::string>{"updated 1000000001 purchasing " + std::string(kSmall),
                                        "updated 1000000001 purchased " + std::string(kSmall)}));
}

// The app's credited mark is saved with the transaction and comes back with it at the next start.
TEST_F(StoreJournalTest, TheCreditedMarkIsSavedAndDeliveredAgain) {
    auto observer = observe();
    store_->queueOutcome(PaymentOutcome::purchased(0));
    queue().addPayment({kSmall});
    runUntilIdle();
    ASSERT_EQ(observer->received.size(), 2u);
    EXPECT_FALSE(observer->received.back()->isCredited());
    queue().markTransactionCredited(*observer->received.back());
    const auto journal = Json::parse(*FileSystem::readText(store_->journalPath()));
    ASSERT_TRUE(journal);
    ASSERT_EQ((*journal)["unfinished"].size(), 1u);
    EXPECT_TRUE((*(*journal)["unfinished"].array())[0]["credited"].asBool()) << "saved before it returns";

    observer.reset();
    relaunch();
    auto again = observe();
    runUntilIdle();
    ASSERT_EQ(again->received.size(), 1u);
    EXPECT_TRUE(again->received[0]->isCredited());
}

// Two runs on other homes over one store folder: this one started before the other bought. Each
// save keeps the other's transactions, ids are never handed out twice, a restore finds what the
// other bought, and each run delivers only its own until the other ends (here by a kill).
TEST_F(StoreJournalTest, RunsSharingTheFolderKeepEachOthersTransactionsAndDeliverTheirOwn) {
    auto observer = observe();
    std::shared_ptr<StoreSimulator> store; // the other run's, for as long as it runs
    OtherRun other([&] {
        store = StoreSimulator::create(folder_.path().string());
        store->queueOutcome(PaymentOutcome::purchasing());
        store->addPayment({kSmall});
        store->queueOutcome(PaymentOutcome::purchased(0));
        store->addPayment({kUpgrade});
        runUntilIdle();
    });
    ASSERT_TRUE(other.isReady());

    store_->queueOutcome(PaymentOutcome::purchasing());
    queue().addPayment({kSmall});
    runUntilIdle();
    EXPECT_EQ(observer->lines,
              std::vector<std::string>{"updated 1000000003 purchasing " + std::string(kSmall)});
    const auto journal = Json::parse(*FileSystem::readText(store_->journalPath()));
    ASSERT_TRUE(journal);
    std::vector<std::string> ids;
    for (const auto& entry : *(*journal)["unfinished"].array())
        ids.push_back(numberOf(entry["id"].asString()));
    EXPECT_EQ(ids, (std::vector<std::string>{"1000000001", "1000000002", "1000000003"}));

    observer->lines.clear();
    queue().restoreCompletedTransactions();
    runUntilIdle();
    EXPECT_EQ(observer->lines,
              (std::vector<std::string>{
                  "updated 1000000004 restored " + std::string(kUpgrade) + " original 1000000002",
                  "restore finished",
              }));

    // A relaunch while the other run goes on: only this run's transactions come back.
    observer.reset();
    relaunch();
    auto again = observe();
    runUntilIdle();
    EXPECT_EQ(again->lines,
              (std::vector<std::string>{
                  "updated 1000000003 purchasing " + std::string(kSmall),
                  "updated 1000000004 restored " + std::string(kUpgrade) + " original 1000000002",
              }));

    // Once it has ended, the next start takes its transactions too.
    other.kill();
    again.reset();
    relaunch();
    auto after = observe();
    runUntilIdle();
    EXPECT_EQ(after->lines,
              (std::vector<std::string>{
                  "updated 1000000001 purchasing " + std::string(kSmall),
                  "updated 1000000002 purchased " + std::string(kUpgrade),
                  "updated 1000000003 purchasing " + std::string(kSmall),
                  "updated 1000000004 restored " + std::string(kUpgrade) + " original 1000000002",
              }));
}

} // namespace
