#pragma once

// Copying zip entries into files, shared by the archive extractors. Failures raise a
// NamedException whose name tells the kind: the zip reader's ("ZipException"), reading an entry's
// bytes ("FileReadException") or the output file's ("FileWriteException").

#include "platform/foundation/files/ZipArchive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell::zip {

inline constexpr const char* kZipException = "ZipException";
inline constexpr const char* kFileReadException = "FileReadException";
inline constexpr const char* kFileWriteException = "FileWriteException";

[[noreturn]] void raiseNamed(const char* name, const std::string& reason);

// What one archive may unpack to, counted while its entries are copied (the sizes an archive
// states are its own word). The archives unpacked here come from outside: the grid package (one
// JSON document of some ten kilobytes), the news container (a page and a few pictures) and
// add-on packs of pictures. Deflate packs a thousand to one, so a 64 KB download can claim
// 64 MB; these limits leave every real archive far inside them.
struct ZipBudget {
    static constexpr std::uint64_t kMaximumEntryLength = 16ULL * 1024 * 1024;
    static constexpr std::uint64_t kMaximumArchiveLength = 64ULL * 1024 * 1024;

    std::uint64_t entryLimit = kMaximumEntryLength;
    std::uint64_t archiveLeft = kMaximumArchiveLength;
};

// Whether there is a next entry; a reader failure raises kZipException.
bool goToNextZipEntry(platform::ZipArchive& zip);

// Writes the current entry to path in pieces of the buffer's size, replacing a file there and
// making its folders. A failure to open the entry raises openFailureName; a failed read, or a
// checksum that does not match at the end, kFileReadException; the output kFileWriteException.
// An entry that unpacks to more than the budget allows raises kZipException as soon as it
// passes the limit (the archive is at fault, not the disk); the bytes copied come off the
// budget. A partial file never stays.
void copyZipEntry(platform::ZipArchive& zip, const std::string& path, std::vector<std::uint8_t>& buffer,
                  const char* openFailureName, ZipBudget& budget);

} // namespace shell::zip
