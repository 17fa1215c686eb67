#pragma once

// QZStorageUtil: where the large generated resources live (extracted animations, decoded sounds,
// add-ons): in Documents when the platform can mark files excluded from backup, else in Caches.

#include <string>
#include <string_view>

class QZStorageUtil {
public:
    // Once per run: the platform offers the excluded-from-backup key, or its system version is
    // exactly "5.0.1" (which has only the older attribute).
    static bool isDoNotBackupFlagSupported();
    // The name inside Documents when supported, else inside Caches; an empty name gives the folder.
    static std::string storegePath(std::string_view name = {});
    // Moves the named folder to where storegePath puts it and marks it excluded from backup.
    static void migrateToCachesOrDocs(std::string_view name);
    // Merges from into to: folders are merged recursively, files replace their namesakes (to
    // is created as needed). False at the first failure; source folders are left behind, emptied.
    static bool moveAndReplaceFrom(const std::string& from, const std::string& to);
};
