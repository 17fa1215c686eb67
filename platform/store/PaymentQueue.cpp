/*
 * Passes each queue call to the store that StoreService::current() answers at that moment. The
 * queue has no fields, so it needs no change when another store is installed: the next call
 * reaches the new one, and nothing here carries observers or payments over.
 */
#include "platform/store/PaymentQueue.h"

#include "platform/store/StoreService.h"

namespace platform {

// One object for the whole process, made at the first call; its address stays valid, so observers
// may compare it.
PaymentQueue& PaymentQueue::defaultQueue() {
    static PaymentQueue queue;
    return queue;
}

bool PaymentQueue::canMakePayments() {
    return StoreService::current()->canMakePayments();
}

void PaymentQueue::addTransactionObserver(std::weak_ptr<PaymentTransactionObserver> observer) {
    StoreService::current()->addTransactionObserver(std::move(observer));
}

void PaymentQueue::removeTransactionObserver(const PaymentTransactionObserver* observer) {
    StoreService::current()->removeTransactionObserver(observer);
}

void PaymentQueue::addPayment(const Payment& payment) {
    StoreService::current()->addPayment(payment);
}

void PaymentQueue::finishTransaction(const PaymentTransaction& transaction) {
    StoreService::current()->finishTransaction(transaction);
}

void PaymentQueue::markTransactionCredited(const PaymentTransaction& transaction) {
    StoreService::current()->markTransactionCredited(transaction);
}

void PaymentQueue::restoreCompletedTransactions() {
    StoreService::current()->restoreCompletedTransactions();
}

std::vector<std::shared_ptr<PaymentTransaction>> PaymentQueue::transactions() const {
    return StoreService::current()->transactions();
}

} // namespace platform
