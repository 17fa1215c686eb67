#pragma once

// The store's error domain and codes: a transaction's error, a failed restore and a failed
// products request carry them.

#include <cstdint>

namespace platform {

inline constexpr char kStoreErrorDomain[] = "StoreErrorDomain";

enum class StoreErrorCode : std::int64_t {
    Unknown = 0,
    ClientInvalid = 1,
    PaymentCancelled = 2,
    PaymentInvalid = 3,
    PaymentNotAllowed = 4,
};

} // namespace platform
