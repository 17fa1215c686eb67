/*
 * Gives the store tests a base fixture plus a recorder that turns payment queue callbacks into
 * plain text, so a whole exchange can be compared as a list of strings. SetUp builds a simulator
 * over a scratch folder and installs it as the store service. A test then calls observe() to
 * listen and queue() to drive purchases. Calling relaunch() swaps in a second simulator over the
 * same folder, which is how a test looks at what outlives one run.
 */
#pragma once

// The manual clock, a home and a store folder of their own, a simulator installed over it, and an observer
// that writes down what the queue told it as lines ("updated 1000000001 purchased <product>", ids
// by their number: the journal's identity after it is left out).

#include "platform/store/PaymentQueue.h"
#include "platform/store/ProductsRequest.h"
#include "platform/store/StoreSimulator.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/foundation/Services.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"

#include <memory>
#include <string>
#include <vector>

// The number an id starts with: "1000000001" of "1000000001-<identity>".
inline std::string numberOf(const std::string& transactionIdentifier) {
    // An id without a hyphen comes back whole, because find gives npos and substr then takes
    // everything.
    return transactionIdentifier.substr(0, transactionIdentifier.find('-'));
}

class RecordingObserver : public platform::PaymentTransactionObserver {
public:
    void paymentQueueUpdatedTransactions(
        platform::PaymentQueue&, const std::vector<std::shared_ptr<platform::PaymentTransaction>>& transactions) override {
        for (const auto& t : transactions) {
            // Indexed by the numeric value of the transaction state, so the words must stay in the
            // order of that enum and a new state needs a word here.
            static constexpr const char* kStates[] = {"purchasing", "purchased", "failed", "restored"};
            std::string line = "updated " + numberOf(t->transactionIdentifier()) + " " +
                               kStates[static_cast<int>(t->transactionState())] + " " +
                               t->payment().productIdentifier;
            // The code and original parts are added just when the transaction has them, so an
            // ordinary purchase gives a line of three words after "updated".
            if (t->error())
                line += " code " + std::to_string(t->error()->code);
            if (t->originalTransaction())
                line += " original " + numberOf(t->originalTransaction()->transactionIdentifier());
            lines.push_back(line);
            // Keeps the transaction itself beside its line, so a test can hand it back to the
            // queue later.
            received.push_back(t);
        }
    }
    void paymentQueueRemovedTransactions(
        platform::PaymentQueue&, const std::vector<std::shared_ptr<platform::PaymentTransaction>>& transactions) override {
        // Removals add a line but nothing to received, so the two lists do not match index by
        // index.
        for (const auto& t : transactions)
            lines.push_back("removed " + numberOf(t->transactionIdentifier()));
    }
    void paymentQueueRestoreCompletedTransactionsFailedWithError(platform::PaymentQueue&,
                                                                 const platform::Error& error) override {
        lines.push_back("restore failed " + std::to_string(error.code));
    }
    void paymentQueueRestoreCompletedTransactionsFinished(platform::PaymentQueue&) override {
        lines.push_back("restore finished");
    }

    std::vector<std::string> lines;
    std::vector<std::shared_ptr<platform::PaymentTransaction>> received;
};

class StoreSimulatorFixture : public platform::ManualClockTest {
protected:
    static constexpr const char* kSmall = "com.pelmora.mirrow.toothpastesmallpack";
    static constexpr const char* kUpgrade = "com.pelmora.mirrow.upgrade";

    void SetUp() override {
        // The base sets up its clock before the first store is created.
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        relaunch();
    }
    void TearDown() override {
        // Undoes SetUp from the top down: the fixture's own store reference, then the services,
        // then the core state, and the base fixture last.
        store_.reset();
        platform::Services::reset();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }
    // A new store over the same folder, as the next run of the program makes.
    std::shared_ptr<platform::StoreSimulator> relaunch() {
        // The new store takes the place of the old one both here and in the service registry. A
        // test that kept the pointer from an earlier call still holds the earlier store.
        store_ = platform::StoreSimulator::create(folder_.path().string());
        platform::Services::install<platform::StoreService>(store_);
        return store_;
    }
    std::shared_ptr<RecordingObserver> observe() {
        auto observer = std::make_shared<RecordingObserver>();
        platform::PaymentQueue::defaultQueue().addTransactionObserver(observer);
        return observer;
    }
    static platform::PaymentQueue& queue() { return platform::PaymentQueue::defaultQueue(); }

    platform::testing::TemporaryHome home_; // keeps the store-home identity
    // Declared before store_, so it is destroyed after it and the folder outlives the fixture's
    // store.
    platform::testing::ScratchFolder folder_;
    std::shared_ptr<platform::StoreSimulator> store_;
};
