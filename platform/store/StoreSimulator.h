#pragma once

// StoreSimulator: the store service's stand-in. Payments are allowed unless a test says
// otherwise. Thread-safe.

#include "platform/store/StoreService.h"

#include <atomic>

namespace platform {

class StoreSimulator final : public StoreService {
public:
    bool canMakePayments() const override { return canMakePayments_.load(); }
    void setCanMakePayments(bool can) { canMakePayments_.store(can); }

private:
    std::atomic<bool> canMakePayments_{true};
};

} // namespace platform
