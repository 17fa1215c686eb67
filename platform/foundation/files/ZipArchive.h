#pragma once

// ZipArchive: reads a zip archive (through minizip): its entry list, then one entry at a time in
// pieces, so an entry of any size passes through a small buffer.
//
//   auto zip = ZipArchive::open(path);
//   if (zip && zip->goToFirstEntry() && zip->openCurrentEntry())
//       while ((n = zip->readCurrentEntry(buffer, sizeof buffer)) > 0) ...
//
// Not thread-safe: one thread uses an archive at a time.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ZipArchive {
public:
    // Nothing when the file cannot be opened or holds no readable zip directory.
    static std::unique_ptr<ZipArchive> open(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The names of every entry, in archive order; nothing when the directory cannot be read.
    // Afterwards no entry is current: go to the first one.
    std::optional<std::vector<std::string>> entryNames();

    bool goToFirstEntry();
    enum class Step { Moved, End, Failed };
    Step goToNextEntry();
    std::optional<std::string> currentEntryName();

    // Starts reading the current entry.
    bool openCurrentEntry();
    // Up to `size` bytes of the entry being read: the count, 0 at its end, -1 on failure.
    long readCurrentEntry(void* buffer, std::size_t size);
    // Ends reading the entry; false on failure, also when the bytes read do not match the
    // entry's checksum.
    bool closeCurrentEntry();

private:
    struct Impl;
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
