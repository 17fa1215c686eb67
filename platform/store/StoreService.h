#pragma once

// StoreService: the outside store through which purchases are paid: whether this device may pay,
// products requests and the default payment queue. Callers use ProductsRequest and PaymentQueue,
// which forward here. The default backend is a StoreSimulator over the default store folder; the
// program or a test installs another through Services. Every observer and delegate call arrives
// on the main run loop through post, never inline. canMakePayments is thread-safe; the rest is
// for the main thread.
//
//   if (StoreService::current()->canMakePayments()) ...

#include "platform/core/Error.h"
#include "platform/store/PaymentTransaction.h"

#include <memory>
#include <vector>

namespace platform {

class PaymentTransactionObserver;
class ProductsRequest;

class StoreService {
public:
    virtual ~StoreService() = default;

    // The user may make payments (no restriction on the device).
    virtual bool canMakePayments() const = 0;

    // Keeps the request until its delegate has heard the answer.
    virtual void startProductsRequest(std::shared_ptr<ProductsRequest> request) = 0;

    // The default payment queue (see PaymentQueue).
    virtual void addTransactionObserver(std::weak_ptr<PaymentTransactionObserver> observer) = 0;
    virtual void removeTransactionObserver(const PaymentTransactionObserver* observer) = 0;
    virtual void addPayment(const Payment& payment) = 0;
    virtual void finishTransaction(const PaymentTransaction& transaction) = 0;
    // Notes in the store, saved before it returns, that the app gave what the (purchased or
    // restored) transaction paid for; the transaction is delivered again with the mark until it
    // is finished, so no later start credits it twice.
    virtual void markTransactionCredited(const PaymentTransaction& transaction) = 0;
    virtual void restoreCompletedTransactions() = 0;
    virtual std::vector<std::shared_ptr<PaymentTransaction>> transactions() const = 0;

    // The installed backend; a StoreSimulator until one is installed.
    static std::shared_ptr<StoreService> current();
};

} // namespace platform
