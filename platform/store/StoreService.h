#pragma once

// StoreService: the outside store the app sells its packs through. So far it answers whether the
// user may make payments. The default backend is a StoreSimulator; the program or a test
// installs another through Services. Thread-safe.
//
//   if (StoreService::current()->canMakePayments()) ...

#include <memory>

namespace platform {

class StoreService {
public:
    virtual ~StoreService() = default;

    // Payments are allowed on this device (parental restrictions switch them off).
    virtual bool canMakePayments() const = 0;

    // The installed backend; a StoreSimulator until one is installed.
    static std::shared_ptr<StoreService> current();
};

} // namespace platform
