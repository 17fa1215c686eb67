#pragma once

// Keychain: generic password items, told apart by (service, account, access group), each holding
// bytes. They live in one private file (mode 0600, in a 0700 folder) outside the app home, so
// they outlive a reinstall. Every change rewrites the file atomically. A file that cannot be read
// is set aside as "keychain.json.corrupt-<n>" and the keychain starts empty; it is never
// overwritten. Thread-safe; every call reads the file afresh. Runs on other homes share the file:
// each change is read, made and written under an exclusive lock on "keychain.lock" in the folder
// (flock, freed by the kernel when a run ends), so no run's write drops another's item.
//
// Items of every access group are visible to the app: the file belongs to the user, as a shared
// access group is visible to every app of the same team.

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class Keychain {
public:
    struct Item {
        std::string service;
        std::string account;
        std::string accessGroup;
        Data value;
    };

    static std::optional<Data> find(const std::string& service, const std::string& account,
                                    const std::string& accessGroup);
    // False when the item already exists or the write fails.
    static bool add(const Item& item);
    // False when the item does not exist or the write fails.
    static bool update(const Item& item);
    // Adds or replaces; false when the write fails.
    static bool set(const Item& item);
    // False when the item does not exist or the write fails.
    static bool remove(const std::string& service, const std::string& account,
                       const std::string& accessGroup);

    // The folder of the keychain file. Default: $XDG_STATE_HOME/tuftin-keychain, else
    // ~/.local/state/tuftin-keychain; tests point it beside their temporary home.
    static std::string directory();
    static void setDirectory(const std::string& path);
    static std::string defaultDirectory();
    static std::string filePath();
    // Removes the temporary copies ("keychain.json.tmp-XXXXXX", private but holding every item)
    // that a save killed before its rename left in the folder; the count removed. For the start
    // of a run, when no save of this process is under way (another run's holds the lock).
    static std::size_t removeStaleTemporaryFiles();
    // Makes the folder (private) when missing and tries a new file in it: false, with the errno
    // as error's code, for a folder that cannot take the keychain. For the start of a run.
    static bool canWrite(Error* error = nullptr);

    // Test-only: every write fails while set (CI runs as root, so permissions cannot do it).
    static void setFailsWrites(bool fails);
    // Test-only: the security library's state back to its start (folder, write faults, and the
    // device-identity cache and tracking flag).
    static void resetForTesting();
};

} // namespace platform
