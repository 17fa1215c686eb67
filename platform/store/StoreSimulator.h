#pragma once

// StoreSimulator: the store's stand-in, scripted by tests and by "config.json" of its folder.
//  - A catalogue of products (price, price locale, consumable or not); ids outside it come back
//    invalid. A products request answers on the next turn of the main loop, or after a delay on
//    the clock, or fails when told to.
//  - Each payment's outcome is scripted: purchased, failed with a code (2: cancelled), or left
//    purchasing until settled; queued outcomes are used in turn, then the default (from the
//    config: purchased after 1 s). A product outside the catalogue fails with code 3.
//  - Restore brings back every completed non-consumable as a restored transaction pointing at its
//    original, then reports the restore finished; or fails with a scripted code.
//  - Every unfinished transaction is delivered again to each observer added later, also in a
//    later run: a journal (StoreJournal: "journal.json", written atomically after every change)
//    in the store folder keeps the unfinished transactions, with the outcome still due for a
//    purchasing one, and the completed non-consumables. A relaunch is a new simulator over the
//    same folder. Runs on other homes may share the folder at the same time: each change merges
//    into the journal as saved, ids are unique across runs and store folders, and a run delivers
//    only its home's transactions that it made or took at its start from runs that ended, so none
//    is lost or delivered by two runs, and none is delivered to a home that did not pay. A
//    transaction the app marked credited is delivered with the mark. An unreadable journal is set aside as
//    "journal.json.bad" (the latest kept), logged, and the store starts empty.
//  - It records the products requests, payments and finishes it was asked for. Receipts are
//    deterministic bytes naming the product and the transaction.
// Every observer and delegate call is posted to the main run loop. Main thread only, except
// canMakePayments.
//
//   auto store = StoreSimulator::create(folder);
//   Services::install<StoreService>(store);
//   store->queueOutcome(PaymentOutcome::failed(2));   // the next payment is cancelled

#include "platform/core/Object.h"
#include "platform/store/StoreJournal.h"
#include "platform/store/StoreService.h"
#include "platform/store/StoreSimulatorConfig.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class StoreSimulator final : public StoreService, public Object {
public:
    static constexpr const char* kJournalFileName = StoreJournal::kFileName;
    static constexpr const char* kBadJournalFileName = StoreJournal::kBadFileName;
    // The number of the first id in a journal; ids over a folder carry the journal's identity.
    static constexpr const char* kFirstTransactionIdentifier = "1000000001";

    // Over the folder with its "config.json" (the defaults when it has none or it cannot be
    // read, which is logged) and its journal.
    static std::shared_ptr<StoreSimulator> create(const std::string& folder);
    static std::shared_ptr<StoreSimulator> create(const std::string& folder, StoreSimulatorConfig config);

    // The store folder of a run that names none: "tuftin-store" beside the keychain's folder.
    static std::string defaultDirectory();

    // Over the folder for the runs of the home with that store-home identity (StoreHome).
    StoreSimulator(std::string folder, StoreSimulatorConfig config, std::string home = {});
    // A store in memory only, with the default catalogue: no folder, no journal, nothing read or
    // written. For tests that do not buy across runs.
    StoreSimulator() : StoreSimulator({}, StoreSimulatorConfig::defaults()) {}

    // ---- StoreService
    bool canMakePayments() const override {
        ++canMakePaymentsQuestions_;
        return canMakePayments_;
    }
    void startProductsRequest(std::shared_ptr<ProductsRequest> request) override;
    void addTransactionObserver(std::weak_ptr<PaymentTransactionObserver> observer) override;
    void removeTransactionObserver(const PaymentTransactionObserver* observer) override;
    void addPayment(const Payment& payment) override;
    void finishTransaction(const PaymentTransaction& transaction) override;
    void markTransactionCredited(const PaymentTransaction& transaction) override;
    void restoreCompletedTransactions() override;
    std::vector<std::shared_ptr<PaymentTransaction>> transactions() const override;

    // ---- scripting
    void setCanMakePayments(bool allowed) { canMakePayments_ = allowed; }
    int canMakePaymentsQuestions() const { return canMakePaymentsQuestions_; }
    // Adds the product, or replaces the one with its id.
    void setProduct(StoreCatalogueProduct product);
    void removeProduct(const std::string& productIdentifier);
    const std::vector<StoreCatalogueProduct>& catalogue() const { return config_.products; }
    // Products requests fail with the error (nothing: they answer).
    void setProductsRequestFailure(std::optional<Error> error) { requestFailure_ = std::move(error); }
    // Seconds on the clock before a products request answers (0: the next turn of the main loop).
    void setProductsRequestDelay(double seconds) { requestDelay_ = seconds; }
    // The outcome of the next payment; several are used in turn.
    void queueOutcome(PaymentOutcome outcome) { queuedOutcomes_.push_back(outcome); }
    // The outcome of payments once the queued ones are used up.
    void setDefaultOutcome(PaymentOutcome outcome) { config_.outcome = outcome; }
    const PaymentOutcome& defaultOutcome() const { return config_.outcome; }
    // Settles a purchasing transaction now (after the outcome's delay); false when the store holds
    // no purchasing transaction with that id or the outcome is purchasing.
    bool settle(const std::string& transactionIdentifier, PaymentOutcome outcome);
    // Settles every purchasing transaction; answers how many.
    int settlePurchasing(PaymentOutcome outcome);
    // Restores fail with this error code (nothing: they succeed).
    void setRestoreFailure(std::optional<std::int64_t> code) { restoreFailure_ = code; }

    // ---- records
    const std::vector<std::set<std::string>>& productsRequests() const { return productsRequests_; }
    // Product ids of the payments added, in order.
    const std::vector<std::string>& payments() const { return payments_; }
    // Transaction ids finished, in order.
    const std::vector<std::string>& finishedTransactions() const { return finished_; }
    int restoreRequests() const { return restoreRequests_; }
    // Product ids of the completed non-consumables, in order of purchase.
    std::vector<std::string> completedProducts() const;
    std::size_t observerCount() const;

    const std::string& folder() const { return journal_.folder(); }
    std::string journalPath() const { return journal_.path(); }

    // The receipt of a transaction: "tuftin-store-receipt product=<id> transaction=<id>".
    static Data receiptFor(const std::string& productIdentifier, const std::string& transactionIdentifier);
    // The localized description of a store error code.
    static std::string errorDescription(std::int64_t code);

    std::string className() const override { return "StoreSimulator"; }

private:
    using Original = StoreJournal::Original;
    using Record = StoreJournal::Record;

    const StoreCatalogueProduct* product(const std::string& productIdentifier) const;
    Record* record(const std::string& transactionIdentifier);
    std::string nextIdentifier();
    void schedule(const Record& record, PaymentOutcome outcome);
    void apply(const std::string& transactionIdentifier, PaymentOutcome outcome);
    std::shared_ptr<PaymentTransaction> snapshot(const Record& record) const;
    // Posts the call to each observer registered now, skipped for one removed before it runs.
    void notifyObservers(std::function<void(PaymentTransactionObserver&)> call);
    void notifyObserver(const std::weak_ptr<PaymentTransactionObserver>& observer,
                        std::function<void(PaymentTransactionObserver&)> call);
    bool isObserving(const PaymentTransactionObserver* observer) const;
    void loadJournal();
    // Saves this run's transactions into the journal as saved now; `change` runs under its lock
    // after the ids and completed products of other runs were taken in (ids are handed out there).
    void saveJournal(const std::function<void()>& change = {});

    StoreJournal journal_;
    StoreSimulatorConfig config_;
    std::atomic<bool> canMakePayments_{true};
    mutable std::atomic<int> canMakePaymentsQuestions_{0};
    std::optional<Error> requestFailure_;
    double requestDelay_ = 0;
    std::deque<PaymentOutcome> queuedOutcomes_;
    std::optional<std::int64_t> restoreFailure_;
    std::vector<std::weak_ptr<PaymentTransactionObserver>> observers_;
    std::vector<Record> unfinished_;
    std::vector<Original> completed_;
    std::int64_t nextTransaction_ = StoreJournal::kFirstTransaction;
    std::string journalIdentity_;
    std::vector<std::set<std::string>> productsRequests_;
    std::vector<std::string> payments_;
    std::vector<std::string> finished_;
    int restoreRequests_ = 0;
};

} // namespace platform
