/*
 * Plays the store inside the process: it answers products requests from a catalogue and moves
 * payments from purchasing to purchased or failed. The transactions in unfinished_ are the working
 * state. A change to them is made in memory and saved through saveJournal, and observers then hear
 * of it through immutable-style snapshots posted on the main run loop. A payment runs through
 * addPayment, schedule and apply, and stays queued until finishTransaction removes it. loadJournal
 * must run once the object is held by a shared_ptr, because it may schedule outcomes left from an
 * earlier run.
 */
#include "platform/store/StoreSimulator.h"

#include "platform/store/PaymentQueue.h"
#include "platform/store/ProductsRequest.h"
#include "platform/store/StoreErrors.h"
#include "platform/store/StoreHome.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/security/Keychain.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace platform {

std::shared_ptr<StoreService> StoreService::current() {
    // Registered on first use rather than by a static initialiser, which a static library may
    // leave out of the program.
    static std::once_flag registered;
    // call_once makes a concurrent first caller wait until the factory is registered, so the
    // lookup below never runs ahead of the registration.
    std::call_once(registered, [] {
        Services::registerFactory<StoreService>(
            [] { return std::static_pointer_cast<StoreService>(StoreSimulator::create(StoreSimulator::defaultDirectory())); });
    });
    return Services::get<StoreService>();
}

// A configuration that cannot be read does not stop the store: the reason is logged and the
// default catalogue takes its place.
std::shared_ptr<StoreSimulator> StoreSimulator::create(const std::string& folder) {
    std::string error;
    auto config = StoreSimulatorConfig::read(folder, error);
    if (!config) {
        Log::warning("store simulator: " + error + "; using the default catalogue");
        config = StoreSimulatorConfig::defaults();
    }
    return create(folder, std::move(*config));
}

std::shared_ptr<StoreSimulator> StoreSimulator::create(const std::string& folder, StoreSimulatorConfig config) {
    // Payments over a folder belong to the home of the run that made them.
    auto store = std::make_shared<StoreSimulator>(folder, std::move(config),
                                                  folder.empty() ? std::string() : StoreHome::identity());
    // Loading cannot move into the constructor: it may reach schedule, which calls
    // shared_from_this, and that needs an owning shared_ptr to exist already.
    store->loadJournal();
    return store;
}

StoreSimulator::StoreSimulator(std::string folder, StoreSimulatorConfig config, std::string home)
    : journal_(std::move(folder), std::move(home)), config_(std::move(config)) {}

// The store folder is a sibling of the keychain's folder. This relies on the keychain path having
// no trailing slash: the parent of "/a/keys" is "/a", while that of "/a/keys/" is "/a/keys".
std::string StoreSimulator::defaultDirectory() {
    return (std::filesystem::path(Keychain::directory()).parent_path() / "tuftin-store").string();
}

// The receipt is plain text made from the two ids alone, so it need not be kept in a record:
// snapshot rebuilds the same bytes each time for the same transaction.
Data StoreSimulator::receiptFor(const std::string& productIdentifier, const std::string& transactionIdentifier) {
    const std::string text =
        "tuftin-store-receipt product=" + productIdentifier + " transaction=" + transactionIdentifier;
    return Data(text.begin(), text.end());
}

// Codes without a case of their own, unknown numbers from a configured outcome included, get the
// connection message, so a failed transaction always has a text.
std::string StoreSimulator::errorDescription(std::int64_t code) {
    switch (static_cast<StoreErrorCode>(code)) {
    case StoreErrorCode::ClientInvalid:
        return "This client is not allowed to make the request.";
    case StoreErrorCode::PaymentCancelled:
        return "The payment was cancelled.";
    case StoreErrorCode::PaymentInvalid:
        return "The product is not offered by the store.";
    case StoreErrorCode::PaymentNotAllowed:
        return "This device is not allowed to make payments.";
    default:
        return "Cannot connect to the store.";
    }
}

// ---- products requests

void StoreSimulator::startProductsRequest(std::shared_ptr<ProductsRequest> request) {
    if (!request)
        return;
    // Logged before anything else is decided, so requests that are later cancelled or fail are in
    // the list too.
    productsRequests_.push_back(request->productIdentifiers());
    ProductsResponse response;
    for (const auto& id : request->productIdentifiers()) {
        if (const auto* known = product(id))
            response.products.push_back(
                std::make_shared<StoreProduct>(id, known->title, known->price, Locale(known->locale)));
        else
            response.invalidProductIdentifiers.push_back(id);
    }
    // The request is retained until it has answered, as the store keeps a started request.
    auto answer = [request, response, failure = requestFailure_] {
        if (request->isCancelled())
            return;
        if (auto delegate = request->delegate(); delegate && failure)
            delegate->requestDidFailWithError(*request, *failure);
        else if (delegate) {
            delegate->productsRequestDidReceiveResponse(*request, response);
            // The delegate may cancel the request or be replaced or destroyed while it handles the
            // response, so both are checked again before the finish call. A failed request gets
            // the failure call only, with no finish after it.
            if (!request->isCancelled())
                if (auto again = request->delegate())
                    again->requestDidFinish(*request);
        }
    };
    if (requestDelay_ > 0)
        RunLoop::main().performAfterDelay(request, requestDelay_, std::move(answer));
    else
        RunLoop::main().post(std::move(answer));
}

// The pointer leads into config_.products and is good only until setProduct or removeProduct
// changes that vector. Null means the store does not offer the product.
const StoreCatalogueProduct* StoreSimulator::product(const std::string& productIdentifier) const {
    for (const auto& p : config_.products)
        if (p.productIdentifier == productIdentifier)
            return &p;
    return nullptr;
}

// Removing first keeps one entry per id, so product() cannot find an outdated one; a replaced
// product moves to the end of the catalogue.
void StoreSimulator::setProduct(StoreCatalogueProduct product) {
    removeProduct(product.productIdentifier);
    config_.products.push_back(std::move(product));
}

void StoreSimulator::removeProduct(const std::string& productIdentifier) {
    std::erase_if(config_.products,
                  [&](const StoreCatalogueProduct& p) { return p.productIdentifier == productIdentifier; });
}

// ---- observers

std::size_t StoreSimulator::observerCount() const {
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](const auto& o) { return !o.expired(); }));
}

// The expired check matters for a null argument: a dead weak pointer locks to null and would
// otherwise count as a match.
bool StoreSimulator::isObserving(const PaymentTransactionObserver* observer) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& weak) { return !weak.expired() && weak.lock().get() == observer; });
}

void StoreSimulator::addTransactionObserver(std::weak_ptr<PaymentTransactionObserver> observer) {
    const auto strong = observer.lock();
    // An observer that is already registered is left alone, so adding it twice neither doubles its
    // calls nor replays the queue to it again.
    if (!strong || isObserving(strong.get()))
        return;
    std::erase_if(observers_, [](const auto& o) { return o.expired(); });
    observers_.push_back(observer);
    // A new observer hears of every transaction still in the queue, as after a relaunch.
    if (!unfinished_.empty()) {
        std::vector<std::shared_ptr<PaymentTransaction>> pending;
        for (const auto& r : unfinished_)
            pending.push_back(snapshot(r));
        notifyObserver(observer, [pending](PaymentTransactionObserver& o) {
            o.paymentQueueUpdatedTransactions(PaymentQueue::defaultQueue(), pending);
        });
    }
}

void StoreSimulator::removeTransactionObserver(const PaymentTransactionObserver* observer) {
    std::erase_if(observers_, [&](const auto& weak) { return weak.expired() || weak.lock().get() == observer; });
}

// Registration is checked when the call is delivered, not only when it is posted: an observer
// removed or destroyed in between hears nothing, and calls still waiting when the simulator goes
// away are dropped.
void StoreSimulator::notifyObserver(const std::weak_ptr<PaymentTransactionObserver>& observer,
                                    std::function<void(PaymentTransactionObserver&)> call) {
    std::weak_ptr<StoreSimulator> weakSelf = std::static_pointer_cast<StoreSimulator>(shared_from_this());
    RunLoop::main().post([weakSelf, observer, call = std::move(call)] {
        auto self = weakSelf.lock();
        auto target = observer.lock();
        if (self && target && self->isObserving(target.get()))
            call(*target);
    });
}

// Observers are only posted to here, so one that adds or removes observers in its callback cannot
// disturb this loop.
void StoreSimulator::notifyObservers(std::function<void(PaymentTransactionObserver&)> call) {
    for (const auto& observer : observers_)
        if (!observer.expired())
            notifyObserver(observer, call);
}

// ---- payments

std::string StoreSimulator::nextIdentifier() {
    // Call this only inside a saveJournal change, where the counter has caught up with the other
    // runs. With the counter at 1000000001 the id starts with that number and 1000000002 is left
    // for the next.
    return StoreJournal::transactionIdentifier(nextTransaction_++, journalIdentity_);
}

// The pointer leads into unfinished_: adding or erasing a record may invalidate it. saveJournal
// itself leaves that vector alone, so the pointer survives a save whose change does not touch it.
StoreSimulator::Record* StoreSimulator::record(const std::string& transactionIdentifier) {
    for (auto& r : unfinished_)
        if (r.identifier == transactionIdentifier)
            return &r;
    return nullptr;
}

// Builds a separate object from the record's present state, so a later change to the record does
// not alter what an observer was handed. Only failed records get an error, and only purchased or
// restored ones a receipt.
std::shared_ptr<PaymentTransaction> StoreSimulator::snapshot(const Record& r) const {
    PaymentTransaction::Fields fields;
    fields.state = r.state;
    fields.payment.productIdentifier = r.product;
    fields.transactionIdentifier = r.identifier;
    fields.transactionDate = r.date;
    fields.credited = r.credited;
    if (r.state == PaymentTransactionState::Failed)
        fields.error = Error::make(kStoreErrorDomain, r.errorCode, errorDescription(r.errorCode));
    if (r.state == PaymentTransactionState::Purchased || r.state == PaymentTransactionState::Restored)
        fields.transactionReceipt = receiptFor(r.product, r.identifier);
    if (r.original) {
        PaymentTransaction::Fields original;
        original.state = PaymentTransactionState::Purchased;
        original.payment.productIdentifier = r.original->product;
        original.transactionIdentifier = r.original->identifier;
        original.transactionDate = r.original->date;
        original.transactionReceipt = receiptFor(r.original->product, r.original->identifier);
        fields.originalTransaction = std::make_shared<PaymentTransaction>(std::move(original));
        // A restored transaction pays for the product of its original.
        fields.payment.productIdentifier = r.original->product;
    }
    return std::make_shared<PaymentTransaction>(std::move(fields));
}

void StoreSimulator::addPayment(const Payment& payment) {
    payments_.push_back(payment.productIdentifier);
    Record r;
    r.product = payment.productIdentifier;
    r.date = Clock::shared().now();
    PaymentOutcome outcome = config_.outcome;
    // A queued outcome is used up by one payment, even when the checks below turn that payment
    // into a failure. Such a failure keeps the delay of the outcome it replaces, and a forbidden
    // payment is reported as such even if its product is unknown too.
    if (!queuedOutcomes_.empty()) {
        outcome = queuedOutcomes_.front();
        queuedOutcomes_.pop_front();
    }
    if (!canMakePayments_)
        outcome = PaymentOutcome::failed(static_cast<std::int64_t>(StoreErrorCode::PaymentNotAllowed), outcome.delay);
    else if (!product(payment.productIdentifier))
        outcome = PaymentOutcome::failed(static_cast<std::int64_t>(StoreErrorCode::PaymentInvalid), outcome.delay);
    // An outcome of kind Purchasing leaves due empty: nothing is scheduled, and the transaction
    // waits until settle gives it an outcome.
    if (outcome.kind != PaymentOutcome::Kind::Purchasing)
        r.due = outcome;
    // The id is taken and the record added within one save, so the journal holds the payment
    // before any observer hears of it. The outcome is scheduled after the purchasing notice is
    // posted, so that even one without delay is applied later than that post.
    saveJournal([&] {
        r.identifier = nextIdentifier();
        unfinished_.push_back(r);
    });
    auto transactions = std::vector{snapshot(r)};
    notifyObservers([transactions](PaymentTransactionObserver& o) {
        o.paymentQueueUpdatedTransactions(PaymentQueue::defaultQueue(), transactions);
    });
    if (r.due)
        schedule(r, *r.due);
}

// Captures the id rather than the record, because the vector may have moved or dropped the record
// by the time the outcome is due; apply looks it up again.
void StoreSimulator::schedule(const Record& r, PaymentOutcome outcome) {
    std::weak_ptr<StoreSimulator> weakSelf = std::static_pointer_cast<StoreSimulator>(shared_from_this());
    auto settleNow = [weakSelf, id = r.identifier, outcome] {
        if (auto self = weakSelf.lock())
            self->apply(id, outcome);
    };
    // The settlement lives with the run: a simulator dropped before it (a relaunch) leaves the
    // transaction in the journal, and the next one schedules it again.
    if (outcome.delay > 0)
        RunLoop::main().performAfterDelay(shared_from_this(), outcome.delay, std::move(settleNow));
    else
        RunLoop::main().post(std::move(settleNow));
}

// An outcome scheduled earlier is not cancelled. Whichever runs first decides the transaction, and
// apply ignores the other because the state is no longer purchasing. The result says that an
// outcome was scheduled, not that it has been applied.
bool StoreSimulator::settle(const std::string& transactionIdentifier, PaymentOutcome outcome) {
    Record* r = record(transactionIdentifier);
    if (!r || r->state != PaymentTransactionState::Purchasing || outcome.kind == PaymentOutcome::Kind::Purchasing)
        return false;
    // Saved before it is scheduled, so a run that ends during the delay leaves the new outcome for
    // the next one to schedule.
    r->due = outcome;
    saveJournal();
    schedule(*r, outcome);
    return true;
}

int StoreSimulator::settlePurchasing(PaymentOutcome outcome) {
    // Ids are gathered first, so no iterator into unfinished_ is held while settle looks up and
    // saves each record.
    std::vector<std::string> ids;
    for (const auto& r : unfinished_)
        if (r.state == PaymentTransactionState::Purchasing)
            ids.push_back(r.identifier);
    int count = 0;
    for (const auto& id : ids)
        count += settle(id, outcome) ? 1 : 0;
    return count;
}

// Ends the purchasing state once; a second outcome, or one for a transaction that is gone, does
// nothing. Clearing due keeps the settled record from carrying a pending outcome into the journal.
void StoreSimulator::apply(const std::string& transactionIdentifier, PaymentOutcome outcome) {
    Record* r = record(transactionIdentifier);
    if (!r || r->state != PaymentTransactionState::Purchasing)
        return;
    r->due.reset();
    r->date = Clock::shared().now();
    if (outcome.kind == PaymentOutcome::Kind::Failed) {
        r->state = PaymentTransactionState::Failed;
        r->errorCode = outcome.code;
    } else {
        r->state = PaymentTransactionState::Purchased;
    }
    const auto* known = product(r->product);
    // Only a purchased non-consumable that is still in the catalogue becomes restorable; failures,
    // consumables and products removed meanwhile do not.
    const bool completes = r->state == PaymentTransactionState::Purchased && known && !known->consumable;
    saveJournal([&] {
        if (completes) {
            // Must happen inside the save, which first replaces completed_ with the journal's
            // list. Erasing by product keeps one entry for each: after two purchases of the same
            // product, only the second transaction's id remains.
            std::erase_if(completed_, [&](const Original& o) { return o.product == r->product; });
            completed_.push_back({r->identifier, r->product, r->date});
        }
    });
    auto transactions = std::vector{snapshot(*r)};
    notifyObservers([transactions](PaymentTransactionObserver& o) {
        o.paymentQueueUpdatedTransactions(PaymentQueue::defaultQueue(), transactions);
    });
}

void StoreSimulator::finishTransaction(const PaymentTransaction& transaction) {
    Record* r = record(transaction.transactionIdentifier());
    if (!r)
        return;
    if (r->state == PaymentTransactionState::Purchasing) {
        Log::warning("store simulator: a purchasing transaction cannot be finished (" + r->identifier + ")");
        return;
    }
    // The snapshot and the identifier are taken before the erase, which leaves r invalid. The
    // erase compares with the caller's transaction for the same reason: r points into the vector
    // being rearranged.
    auto removed = std::vector{snapshot(*r)};
    finished_.push_back(r->identifier);
    std::erase_if(unfinished_, [&](const Record& x) { return x.identifier == transaction.transactionIdentifier(); });
    saveJournal();
    notifyObservers([removed](PaymentTransactionObserver& o) {
        o.paymentQueueRemovedTransactions(PaymentQueue::defaultQueue(), removed);
    });
}

void StoreSimulator::markTransactionCredited(const PaymentTransaction& transaction) {
    Record* r = record(transaction.transactionIdentifier());
    if (!r || r->credited)
        return;
    if (r->state != PaymentTransactionState::Purchased && r->state != PaymentTransactionState::Restored) {
        Log::warning("store simulator: only a paid transaction can be credited (" + r->identifier + ")");
        return;
    }
    // The flag is set on the record itself, so it goes out with the save below and appears in
    // snapshots made from then on. Marking twice saves once.
    r->credited = true;
    saveJournal();
}

void StoreSimulator::restoreCompletedTransactions() {
    ++restoreRequests_;
    // A configured failure ends the restore here: no ids are used, the queue stays as it is, and
    // observers get the failure call without a finished one.
    if (restoreFailure_) {
        const Error error = Error::make(kStoreErrorDomain, *restoreFailure_, errorDescription(*restoreFailure_));
        notifyObservers([error](PaymentTransactionObserver& o) {
            o.paymentQueueRestoreCompletedTransactionsFailedWithError(PaymentQueue::defaultQueue(), error);
        });
        return;
    }
    std::vector<std::shared_ptr<PaymentTransaction>> restored;
    // The completed products as saved now: another run may have bought one.
    saveJournal([&] {
        for (const auto& original : completed_) {
            Record r;
            // Each restored product gets a new transaction with its own id that must be finished
            // like a purchase, while the original keeps the old id and date. Three completed
            // products thus use three ids, and a second restore uses three more.
            r.identifier = nextIdentifier();
            r.product = original.product;
            r.state = PaymentTransactionState::Restored;
            r.date = Clock::shared().now();
            r.original = original;
            unfinished_.push_back(r);
            restored.push_back(snapshot(r));
        }
    });
    if (!restored.empty())
        notifyObservers([restored](PaymentTransactionObserver& o) {
            o.paymentQueueUpdatedTransactions(PaymentQueue::defaultQueue(), restored);
        });
    // Posted after the restored transactions, and also when there were none, so a restore with
    // nothing to give back still ends with an answer.
    notifyObservers([](PaymentTransactionObserver& o) {
        o.paymentQueueRestoreCompletedTransactionsFinished(PaymentQueue::defaultQueue());
    });
}

std::vector<std::shared_ptr<PaymentTransaction>> StoreSimulator::transactions() const {
    std::vector<std::shared_ptr<PaymentTransaction>> all;
    for (const auto& r : unfinished_)
        all.push_back(snapshot(r));
    return all;
}

// Shows the list as of the last load or save; what another run bought since then appears after
// this run's next save.
std::vector<std::string> StoreSimulator::completedProducts() const {
    std::vector<std::string> products;
    for (const auto& c : completed_)
        products.push_back(c.product);
    return products;
}

// ---- journal

void StoreSimulator::saveJournal(const std::function<void()>& change) {
    journal_.update([&](StoreJournal::Contents& journal) {
        // Ids other runs handed out are never handed out again.
        nextTransaction_ = std::max(nextTransaction_, journal.nextTransaction);
        journalIdentity_ = journal.identity;
        completed_ = std::move(journal.completed);
        if (change)
            change();
        journal.nextTransaction = nextTransaction_;
        journal.completed = completed_;
        journal.unfinished = unfinished_;
    });
}

void StoreSimulator::loadJournal() {
    auto journal = journal_.open();
    nextTransaction_ = journal.nextTransaction;
    journalIdentity_ = journal.identity;
    unfinished_ = std::move(journal.unfinished);
    completed_ = std::move(journal.completed);
    // Purchasing transactions with an outcome start its whole delay again, whatever time had
    // already passed; those without one keep waiting for settle. Settled ones need nothing here,
    // as addTransactionObserver reports the queue to each new observer.
    for (const auto& r : unfinished_)
        if (r.state == PaymentTransactionState::Purchasing && r.due)
            schedule(r, *r.due);
}

} // namespace platform
