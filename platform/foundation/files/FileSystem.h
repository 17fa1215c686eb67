#pragma once

// FileSystem: every file the app reads or writes goes through here, so that
//  - saves are atomic (a temporary file in the same folder, then rename), and
//  - tests can make writes fail (CI runs as root, so permissions cannot), and
//  - file times the app compares with Clock::now() are stamped and read from the clock.

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FileSystem {
public:
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static std::optional<Data> readFile(const std::string& path);
    static std::optional<std::string> readText(const std::string& path);

    // Who may read a written file: everyone (0644), or its owner alone (0600) for secrets such
    // as identifiers and tokens.
    enum class Access { Shared, Private };

    // Atomic replace: the old file stays whole when anything fails. The temporary file is
    // ".<name>.tmp-XXXXXX" beside the target; removeStaleTemporaryFiles() clears those a killed
    // save left behind.
    static bool writeFileAtomically(const std::string& path, const Data& bytes, Error* error = nullptr,
                                    Access access = Access::Shared);
    static bool writeTextAtomically(const std::string& path, const std::string& text, Error* error = nullptr,
                                    Access access = Access::Shared);
    // Removes the temporary files of interrupted atomic saves in the folder and below (none is
    // in progress at start, where this is called); the count removed.
    static std::size_t removeStaleTemporaryFiles(const std::string& folder);
    // Appends (used by logs); goes through the same fault hook.
    static bool appendToFile(const std::string& path, const std::string& text, Error* error = nullptr);

    // A symbolic link at path pointing at target (not replacing anything); a counted write.
    static bool createSymbolicLink(const std::string& path, const std::string& target, Error* error = nullptr);
    static bool createDirectories(const std::string& path, Error* error = nullptr);
    // Whether a new file can be made, written and removed in the folder: a read-only folder, or
    // one on a read-only or full volume, cannot; error's code is the errno. For the checks at the
    // start of a run, where a file that is there may still open for writing.
    static bool canAddFile(const std::string& folder, Error* error = nullptr);
    static bool removeItem(const std::string& path, Error* error = nullptr); // file or whole folder
    static bool moveItem(const std::string& from, const std::string& to, Error* error = nullptr);
    static bool copyItem(const std::string& from, const std::string& to, Error* error = nullptr);
    // Names (not paths) in a folder, sorted.
    static std::vector<std::string> contentsOfDirectory(const std::string& path);
    static std::optional<std::uint64_t> fileSize(const std::string& path);

    // Moves an unreadable file aside ("<name>.corrupt-<n>") so it is never silently overwritten.
    static std::optional<std::string> setAside(const std::string& path);

    // File times on the Clock's time base (seconds since 2001). Stamped when written through
    // this class; a file written by others reports the clock's idea of its modification time.
    static std::optional<double> modificationDate(const std::string& path);
    static void setModificationDate(const std::string& path, double secondsSince2001);

    // Do-not-backup mark: an extended attribute where the file system allows it, else a recorded flag.
    static bool setExcludedFromBackup(const std::string& path, bool excluded);
    static bool isExcludedFromBackup(const std::string& path);

    // Free space in bytes of the volume holding path.
    static std::optional<std::uint64_t> freeSpace(const std::string& path);

    // ---- fault hook (tests)
    struct Faults {
        int failWriteNumber = 0;             // fail the k-th write from now on (1-based); 0: off
        std::vector<std::string> failUnder;  // fail every write under these paths
        std::optional<std::uint64_t> freeSpace; // report this much free space; streamed files
                                                // (FileOutputStream) use it up as they grow
    };
    static void setFaults(Faults faults);
    static void resetFaults();
    // Test-only: as a fresh process: no faults, no recorded stamps or backup marks (times set
    // on the files themselves remain, as they would after a restart).
    static void resetForTesting();
};

} // namespace platform
