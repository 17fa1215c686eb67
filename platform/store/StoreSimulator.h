#pragma once

// StoreSimulator: the store's stand-in. Payments are allowed unless a test says otherwise; it
// counts the questions it was asked. Thread-safe.

#include "platform/store/StoreService.h"

#include <atomic>

namespace platform {

class StoreSimulator final : public StoreService {
public:
    bool canMakePayments() const override {
        ++canMakePaymentsQuestions_;
        return canMakePayments_;
    }
    void setCanMakePayments(bool allowed) { canMakePayments_ = allowed; }
    int canMakePaymentsQuestions() const { return canMakePaymentsQuestions_; }

private:
    std::atomic<bool> canMakePayments_{true};
    mutable std::atomic<int> canMakePaymentsQuestions_{0};
};

} // namespace platform
