#pragma once

// Copying zip entries into files, shared by the archive extractors. Failures raise a
// NamedException whose name tells the kind: the zip reader's ("ZipException"), reading an entry's
// bytes ("FileReadException") or the output file's ("FileWriteException").

#include "platform/foundation/ZipArchive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell::detail {

inline constexpr const char* kZipException = "ZipException";
inline constexpr const char* kFileReadException = "FileReadException";
inline constexpr const char* kFileWriteException = "FileWriteException";

[[noreturn]] void raiseNamed(const char* name, const std::string& reason);

// Whether there is a next entry; a reader failure raises kZipException.
bool goToNextZipEntry(platform::ZipArchive& zip);

// Writes the current entry to path in pieces of the buffer's size, replacing a file there and
// making its folders. A failure to open the entry raises openFailureName; a failed read, or a
// checksum that does not match at the end, kFileReadException; the output kFileWriteException.
// A partial file never stays.
void copyZipEntry(platform::ZipArchive& zip, const std::string& path, std::vector<std::uint8_t>& buffer,
                  const char* openFailureName);

} // namespace shell::detail
