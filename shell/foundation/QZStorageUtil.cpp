/*
 * Chooses between Documents and Caches from one remembered answer about backup exclusion, and
 * merges folder trees. storegePath and migrateToCachesOrDocs rely on the same answer, so a
 * migrated folder ends up where later lookups search for it.
 */
#include "shell/foundation/QZStorageUtil.h"

#include "shell/foundation/QZUtils.h"
#include "shell/detail/ShellState.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"

using platform::DeviceProfile;
using platform::FileSystem;

bool QZStorageUtil::isDoNotBackupFlagSupported() {
    auto& state = shell::detail::shellState();
    // The lock spans both the check and the computation, so threads arriving together share one
    // answer.
    std::lock_guard lock(state.mutex);
    if (!state.doNotBackupFlagSupported) {
        const DeviceProfile device = DeviceProfile::current();
        state.doNotBackupFlagSupported =
            device.offers(DeviceProfile::kExcludedFromBackupKey) || device.systemVersion() == "5.0.1";
    }
    return *state.doNotBackupFlagSupported;
}

std::string QZStorageUtil::storegePath(std::string_view name) {
    return isDoNotBackupFlagSupported() ? QZUtils::documentsPath(name) : QZUtils::cachesPath(name);
}

void QZStorageUtil::migrateToCachesOrDocs(std::string_view name) {
    if (isDoNotBackupFlagSupported())
        QZUtils::migrateToDocumentsAndFlagDoNotBackup(name);
    else
        QZUtils::migrateToCachesAndFlagDoNotBackup(name);
}

// A failure ends the merge with earlier moves kept, so from then holds only what was not yet
// moved.
bool QZStorageUtil::moveAndReplaceFrom(const std::string& from, const std::string& to) {
    if (!FileSystem::isDirectory(from))
        return false;
    for (const auto& name : FileSystem::contentsOfDirectory(from)) {
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        if (FileSystem::isDirectory(source)) {
            if (!moveAndReplaceFrom(source, target))
                return false;
            continue;
        }
        if (FileSystem::exists(target) && !FileSystem::removeItem(target))
            return false;
        // The target folder is made only when a file is about to enter it, so an empty source
        // folder gets no counterpart.
        if (!FileSystem::createDirectories(to) || !FileSystem::moveItem(source, target))
            return false;
    }
    return true;
}
