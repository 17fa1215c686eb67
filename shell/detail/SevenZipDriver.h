#pragma once

// The 7z extraction driver behind LZMAExtractor: counts an archive's entries from its headers,
// then walks them in archive order, writing every entry below a target folder, or one named entry
// to one path. Progress goes to the main run loop as LZMAExtractor's progress notice.

#include <atomic>
#include <cstddef>
#include <string>

// Driver results: the decoder's codes plus the driver's own.
namespace SevenZipResult {
inline constexpr int kOk = 0;
inline constexpr int kDataError = 1; // also: the archive file cannot be opened
inline constexpr int kOutOfMemory = 2;
inline constexpr int kCrcError = 3;
inline constexpr int kUnsupported = 4;
inline constexpr int kOutputFile = 11;
inline constexpr int kCancelled = 1000;
} // namespace SevenZipResult

struct SevenZipDriverRequest {
    std::string archivePath;
    // All-entries mode: every entry is written to targetFolder + "/" + its name.
    std::string targetFolder;
    // Single-entry mode when not empty: the file entry of this name is written to entryPath.
    std::string entryName;
    std::string entryPath;
    // Read between entries; null: never cancelled.
    const std::atomic<bool>* cancel = nullptr;
};

// Runs on the calling thread; failures, with the reader's own reason, go to the app log (never
// to the terminal). filesWritten, when given, receives the number of file entries written.
int runSevenZipDriver(const SevenZipDriverRequest& request, std::size_t* filesWritten = nullptr);
