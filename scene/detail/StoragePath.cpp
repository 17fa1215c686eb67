#include "scene/detail/StoragePath.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Sandbox.h"

using platform::DeviceProfile;

std::string sceneStoragePath(const std::optional<std::string>& name) {
    const auto device = DeviceProfile::current();
    // The one system version that honoured the old do-not-backup attribute without the key.
    const bool canExcludeFromBackup =
        device.offers(DeviceProfile::kExcludedFromBackupKey) || device.systemVersion() == "5.0.1";
    const std::string folder =
        canExcludeFromBackup ? platform::Sandbox::documentsPath() : platform::Sandbox::cachesPath();
    return name ? folder + "/" + *name : folder;
}
