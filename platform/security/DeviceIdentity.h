#pragma once

// DeviceIdentity: the device's vendor identifier and advertising identifier, UUID texts
// ("8-4-4-4-12", upper-case), made once and kept in the keychain folder, so they stay the same
// across runs and reinstalls. Each is nothing when the device profile says the platform lacks it.
// Thread-safe.
//
// They are stored as keychain items of service kKeychainService, access group "" and accounts
// kVendorAccount / kAdvertisingAccount; a test may plant a value there (the platform's all-zero
// vendor id, say). A stored text that is not a UUID is replaced by a new id.

#include <optional>
#include <string>

namespace platform {

class DeviceIdentity {
public:
    static constexpr const char* kKeychainService = "platform.device-identity";
    static constexpr const char* kVendorAccount = "vendorIdentifier";
    static constexpr const char* kAdvertisingAccount = "advertisingIdentifier";

    static std::optional<std::string> vendorIdentifier();
    static std::optional<std::string> advertisingIdentifier();

    // The user's "allow ad tracking" setting; on until changed. Reset by Keychain::resetForTesting.
    static bool isAdvertisingTrackingEnabled();
    static void setAdvertisingTrackingEnabled(bool enabled);
};

} // namespace platform
