#pragma once

// PaymentTransaction: what the payment queue tells its observers about one payment: its state,
// the payment (product id and quantity), the store's id and date, the error of a failed one, the
// receipt of a purchased or restored one, for a restored one the original transaction it
// stands for, and whether the app marked it credited. Each delivery hands out a fresh snapshot; the store
// tells transactions apart by transactionIdentifier. Immutable; thread-safe to read.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class PaymentTransactionState : int {
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
};

struct Payment {
    std::string productIdentifier;
    int quantity = 1;
};

class PaymentTransaction final : public Object {
public:
    struct Fields {
        PaymentTransactionState state = PaymentTransactionState::Purchasing;
        Payment payment;
        std::string transactionIdentifier;
        double transactionDate = 0; // seconds since 2001
        std::optional<Error> error;
        std::optional<Data> transactionReceipt;
        std::shared_ptr<PaymentTransaction> originalTransaction;
        bool credited = false;
    };

    explicit PaymentTransaction(Fields fields) : fields_(std::move(fields)) {}

    PaymentTransactionState transactionState() const { return fields_.state; }
    const Payment& payment() const { return fields_.payment; }
    const std::string& transactionIdentifier() const { return fields_.transactionIdentifier; }
    double transactionDate() const { return fields_.transactionDate; }
    const std::optional<Error>& error() const { return fields_.error; }
    const std::optional<Data>& transactionReceipt() const { return fields_.transactionReceipt; }
    const std::shared_ptr<PaymentTransaction>& originalTransaction() const { return fields_.originalTransaction; }
    // The app already credited it (PaymentQueue::markTransactionCredited); only the finish is owed.
    bool isCredited() const { return fields_.credited; }

    std::string className() const override { return "SKPaymentTransaction"; }
    std::string description() const override;

private:
    Fields fields_;
};

} // namespace platform
