#pragma once

// DeviceIdentity: the device's vendor identifier and advertising identifier, UUID texts
// ("8-4-4-4-12", upper-case), made once and kept in the keychain folder, so they stay the same
// across runs and reinstalls. Each is nothing when the device profile says the platform lacks it.
// Thread-safe.

#include <optional>
#include <string>

namespace platform {

class DeviceIdentity {
public:
    static std::optional<std::string> vendorIdentifier();
    static std::optional<std::string> advertisingIdentifier();

    // The user's "allow ad tracking" setting; on until changed. Reset by Keychain::resetForTesting.
    static bool isAdvertisingTrackingEnabled();
    static void setAdvertisingTrackingEnabled(bool enabled);
};

} // namespace platform
