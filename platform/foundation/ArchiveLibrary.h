#pragma once

// ArchiveLibrary: libarchive opened on first use rather than linked into the program, so a start
// on a prepared home, which reads no archive, does not load it (nor the XML, ICU and ACL libraries
// it pulls in). Every libarchive function the program calls is a pointer here, of the exact type
// its header declares; callers write `libarchive().archive_read_new()`.
//
// get() opens the library once (thread-safe, from any thread) and answers nullptr when it or one of
// its functions is missing; Archive7z then fails as Unsupported with loadError() as its message.
// The library stays loaded until the process ends. Constants of the headers (AE_IFREG) are used
// directly.

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace platform {

class SharedLibraries;
template <class Table> class LazyFunctions;

// clang-format off
#define TUFTIN_ARCHIVE_FUNCTIONS(X)                                                                   \
    X(archive_entry_filetype) X(archive_entry_pathname_utf8) X(archive_entry_size)                   \
    X(archive_entry_size_is_set) X(archive_errno) X(archive_error_string) X(archive_read_data_block) \
    X(archive_read_free) X(archive_read_new) X(archive_read_next_header) X(archive_read_open_filename) \
    X(archive_read_support_format_7zip)
// clang-format on

class ArchiveLibrary {
public:
    // The soname of every libarchive 3 release: what a user without it is told to install.
    static constexpr const char* kSoname = "libarchive.so.13";

    // The opened library, or nullptr when it cannot be opened (the reason is logged once).
    static const ArchiveLibrary* get();
    // Whether get() has opened it already (start-up probes ask without opening it).
    static bool isLoaded();
    // Why the library could not be opened ("" when it was).
    static std::string loadError();

#define TUFTIN_ARCHIVE_POINTER(name) decltype(&::name) name = nullptr;
    TUFTIN_ARCHIVE_FUNCTIONS(TUFTIN_ARCHIVE_POINTER)
#undef TUFTIN_ARCHIVE_POINTER

private:
    ArchiveLibrary() = default;
    // A table with every pointer resolved, or nullptr with the missing one in `error`.
    static ArchiveLibrary* make(const SharedLibraries& libraries, std::string& error);
    static LazyFunctions<ArchiveLibrary>& lazy();
};

// Shorthand for call sites that already know the library is open.
inline const ArchiveLibrary& libarchive() {
    return *ArchiveLibrary::get();
}

} // namespace platform
