#pragma once

// StoreService: the outside store through which purchases are paid. So far the question whether
// this device may make payments; products and payments grow in place. The default backend is a
// StoreSimulator; the program or a test installs another through Services. Thread-safe.
//
//   if (StoreService::current()->canMakePayments()) ...

#include <memory>

namespace platform {

class StoreService {
public:
    virtual ~StoreService() = default;

    // The user may make payments (no restriction on the device).
    virtual bool canMakePayments() const = 0;

    // The installed backend; a StoreSimulator until one is installed.
    static std::shared_ptr<StoreService> current();
};

} // namespace platform
