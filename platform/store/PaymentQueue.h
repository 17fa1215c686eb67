#pragma once

// PaymentQueue: the store's default payment queue. Payments added here are settled by the store
// and reported to every transaction observer; a transaction stays in the queue until it is
// finished, and every unfinished one is delivered again to each observer added later, also in a
// later run. Observer calls arrive on the main run loop through post, never inline. Observers are
// not retained. The queue forwards to the installed store (StoreService::current()), so a test
// that installs a new store starts a new queue over it. Main thread only.
//
//   PaymentQueue::defaultQueue().addTransactionObserver(weak_from_this());
//   PaymentQueue::defaultQueue().addPayment({"com.example.small"});

#include "platform/core/Error.h"
#include "platform/store/PaymentTransaction.h"

#include <memory>
#include <vector>

namespace platform {

class PaymentQueue;

class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(PaymentQueue& queue,
                                                 const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) = 0;
    virtual void paymentQueueRemovedTransactions(PaymentQueue& queue,
                                                 const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) {
        (void)queue, (void)transactions;
    }
    virtual void paymentQueueRestoreCompletedTransactionsFailedWithError(PaymentQueue& queue, const Error& error) {
        (void)queue, (void)error;
    }
    virtual void paymentQueueRestoreCompletedTransactionsFinished(PaymentQueue& queue) { (void)queue; }
};

class PaymentQueue {
public:
    static PaymentQueue& defaultQueue();
    static bool canMakePayments();

    // Adding an observer twice is harmless; removing one that was not added does nothing.
    void addTransactionObserver(std::weak_ptr<PaymentTransactionObserver> observer);
    void removeTransactionObserver(const PaymentTransactionObserver* observer);
    void addPayment(const Payment& payment);
    // Takes a settled (not purchasing) transaction out of the queue.
    void finishTransaction(const PaymentTransaction& transaction);
    // Notes that the app credited the transaction (StoreService::markTransactionCredited): call it
    // once the credit is saved and before finishing.
    void markTransactionCredited(const PaymentTransaction& transaction);
    // Brings back the completed purchases of non-consumables as restored transactions.
    void restoreCompletedTransactions();
    // The unfinished transactions, as of now.
    std::vector<std::shared_ptr<PaymentTransaction>> transactions() const;
};

} // namespace platform
