/*
 * Hands out the two identifiers through one shared routine: the device profile is asked first,
 * then the cached id, then the keychain, and a new UUID is made when these give none. The identity
 * mutex is held from the cache check to the store, so threads asking at the same time get the same
 * id. The tracking flag shares that state and mutex but is kept in memory only.
 */
#include "platform/security/DeviceIdentity.h"

#include "platform/security/Keychain.h"
#include "platform/security/detail/SecurityState.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/data/Uuid.h"

namespace platform {

namespace {

// The id kept under the account, made and stored when missing or damaged. The cache keeps an id
// stable for the run even when storing it failed.
std::string identifier(std::optional<std::string> detail::IdentityState::*cached, const char* account) {
    auto& state = detail::identityState();
    std::lock_guard lock(state.mutex);
    // Keychain locks its own mutex inside this call while the identity mutex is held, so code
    // holding the keychain mutex must not ask for an id.
    const std::string directory = Keychain::directory();
    // Cached ids belong to one keychain folder, so both are dropped when the folder has changed
    // since the last call.
    if (state.cachedDirectory != directory) {
        state.cachedDirectory = directory;
        state.vendor.reset();
        state.advertising.reset();
    }
    if (state.*cached)
        return *(state.*cached);
    std::string id;
    if (auto stored = Keychain::find(DeviceIdentity::kKeychainService, account, "")) {
        std::string text(stored->begin(), stored->end());
        if (Uuid::isValid(text))
            id = text;
    }
    if (id.empty()) {
        id = Uuid::generate();
        // This is set and not add, because a damaged item already under the account would make add
        // refuse.
        Keychain::set({DeviceIdentity::kKeychainService, account, "", Data(id.begin(), id.end())});
    }
    state.*cached = id;
    return id;
}

} // namespace

std::optional<std::string> DeviceIdentity::vendorIdentifier() {
    if (!DeviceProfile::current().offers(DeviceProfile::kVendorIdentifier))
        return std::nullopt;
    return identifier(&detail::IdentityState::vendor, kVendorAccount);
}

std::optional<std::string> DeviceIdentity::advertisingIdentifier() {
    if (!DeviceProfile::current().offers(DeviceProfile::kAdvertisingIdentifier))
        return std::nullopt;
    return identifier(&detail::IdentityState::advertising, kAdvertisingAccount);
}

bool DeviceIdentity::isAdvertisingTrackingEnabled() {
    auto& state = detail::identityState();
    std::lock_guard lock(state.mutex);
    return state.trackingEnabled;
}

void DeviceIdentity::setAdvertisingTrackingEnabled(bool enabled) {
    auto& state = detail::identityState();
    std::lock_guard lock(state.mutex);
    state.trackingEnabled = enabled;
}

} // namespace platform
