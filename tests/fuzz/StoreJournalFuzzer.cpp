// The store simulator's journal ("journal.json" of its folder), as the next run reads it: the
// unfinished transactions are delivered to an observer and finished, completed ones restored,
// and the journal written after that must be read by a later run without being set aside.

#include "FuzzSupport.h"

#include "platform/core/CoreState.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/StoreSimulator.h"
#include "platform/testing/ManualClockScope.h"

#include <cstdlib>

namespace {

class FinishingObserver : public platform::PaymentTransactionObserver {
public:
    void paymentQueueUpdatedTransactions(platform::PaymentQueue& queue,
                                         const std::vector<std::shared_ptr<platform::PaymentTransaction>>& transactions) override {
        for (const auto& transaction : transactions)
            if (transaction->transactionState() != platform::PaymentTransactionState::Purchasing)
                queue.finishTransaction(*transaction);
    }
};

std::shared_ptr<platform::StoreSimulator> relaunch(const std::string& folder) {
    auto store = platform::StoreSimulator::create(folder);
    platform::Services::install<platform::StoreService>(store);
    return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearHome();
    const std::string folder = fuzz::home() + "/store";
    platform::FileSystem::createDirectories(folder);
    if (!fuzz::writeInput(folder + "/" + platform::StoreSimulator::kJournalFileName, data, size))
        std::abort();
    {
        platform::ManualClockScope scope;
        auto store = relaunch(folder);
        auto observer = std::make_shared<FinishingObserver>();
        auto& queue = platform::PaymentQueue::defaultQueue();
        queue.addTransactionObserver(observer);
        platform::RunLoop::main().runUntilIdle();
        queue.restoreCompletedTransactions();
        platform::RunLoop::main().runFor(5);
        queue.removeTransactionObserver(observer.get());
        // Whatever journal is there now was read or written by this run: the next must read it.
        const std::string bad = folder + "/" + platform::StoreSimulator::kBadJournalFileName;
        platform::FileSystem::removeItem(bad);
        store = relaunch(folder);
        platform::RunLoop::main().runUntilIdle();
        if (platform::FileSystem::exists(bad))
            std::abort();
    }
    platform::Services::reset();
    platform::resetCoreStateForTesting();
    return 0;
}
