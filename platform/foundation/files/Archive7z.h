#pragma once

// Archive7z: reads a 7z archive entry by entry, in archive order.
//
// Before the reader opens an archive its header is weighed (detail::SevenZipHeaderCheck): one
// that states more entries, a larger header or larger dictionaries than any archive read here is
// refused as Unsupported (as DataError when it is malformed), so a small hostile file cannot make
// the reader ask for gigabytes.
//
// Two passes over one archive: list() reads the headers alone (nothing is decompressed), and
// nextEntry() / extractEntry() walk the entries again, decoding each solid block once as its
// entries are read in turn. Outputs are written to the paths the caller gives; the process's
// current directory is never used, so several archives can be read at once on different
// threads (one Archive7z per thread).
//
//   auto archive = Archive7z::open(path);
//   Archive7z::Entry entry;
//   while (archive && archive->nextEntry(entry))
//       if (entry.kind == Archive7z::EntryKind::File) archive->extractEntry(folder + "/" + entry.name);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Archive7z {
public:
    // The largest entry extracted. The archives read are the animation frames (pictures of a few
    // hundred kilobytes at most) and add-on packs of the same; an entry stated or found to be
    // larger fails with Unsupported, its partial output removed.
    static constexpr std::uint64_t kMaximumEntryLength = 32ULL * 1024 * 1024;

    // Failures, numbered as the extraction driver reports them (the 7z decoder's codes: a damaged
    // archive is a data error). The output failures are the caller's files.
    enum class Status : int {
        Ok = 0,
        DataError = 1,
        OutOfMemory = 2,
        CrcError = 3,
        Unsupported = 4,
        OutputOpenFailed = 100,
        OutputWriteFailed = 101,
        OutputCloseFailed = 102,
    };

    enum class EntryKind { File, Folder, Other }; // Other: links, devices

    struct Entry {
        std::optional<std::string> name; // UTF-8; nothing when the stored name cannot be converted
        EntryKind kind = EntryKind::Other;
        std::uint64_t size = 0;
    };

    // Nothing when the file cannot be opened for reading.
    static std::unique_ptr<Archive7z> open(const std::string& path);
    ~Archive7z();
    Archive7z(const Archive7z&) = delete;
    Archive7z& operator=(const Archive7z&) = delete;

    // Every entry from the headers alone. Independent of the walk below.
    Status list(std::vector<Entry>& entries);

    // Steps to the next entry (the first on the first call). False at the end (status() Ok) or
    // after a failure of the walk or of an extraction (status() says which).
    bool nextEntry(Entry& entry);
    // Decodes the current entry into a new file at outputPath (created, or emptied when it
    // exists). On any failure the output file is removed. Entries not extracted are skipped by
    // the next nextEntry().
    Status extractEntry(const std::string& outputPath);

    Status status() const;
    // The reader's or the output's last error text, for diagnostics.
    std::string errorMessage() const;

private:
    struct Impl;
    explicit Archive7z(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
