#pragma once

// The security library's process-wide state, in one place. Lock order: identity, then keychain.

#include <mutex>
#include <optional>
#include <string>

namespace platform::detail {

struct KeychainState {
    std::mutex mutex;
    std::optional<std::string> directory; // unset: the default folder
    bool failsWrites = false;
};

struct IdentityState {
    std::mutex mutex;
    std::string cachedDirectory; // the keychain folder the cached ids belong to
    std::optional<std::string> vendor;
    std::optional<std::string> advertising;
    bool trackingEnabled = true;
};

KeychainState& keychainState();
IdentityState& identityState();

} // namespace platform::detail
