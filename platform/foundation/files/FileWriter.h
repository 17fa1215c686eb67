#pragma once

// FileWriter: streams bytes into a file piece by piece, for outputs too large to hold in memory
// (archive entries). Unlike FileSystem's saves it is not atomic: the file exists from open() on,
// and a caller that must not leave a partial file behind removes it when a step fails.
//
// Writes go through FileSystem's fault hook, so tests can fail them: each opened file counts as
// one write for "fail the k-th write" and for the paths that fail (the first write, or close()
// when nothing is written, reports it), and the free-space override is compared with the bytes
// written so far, as a full disk would fail part-way.
//
//   FileWriter out;
//   if (!out.open(path, &error) || !out.write(bytes, size, &error) || !out.close(&error)) ...

#include "platform/core/Error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class FileWriter {
public:
    FileWriter() = default;
    // Closes a file still open, reporting nothing.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Creates the file, or empties an existing one. The folder must exist.
    bool open(const std::string& path, Error* error = nullptr);
    // Opens the file to write after its end, creating it when missing. bytesWritten() counts
    // from here; the fault hook sees the open as one write, as open() does.
    bool openForAppending(const std::string& path, Error* error = nullptr);
    bool write(const void* bytes, std::size_t size, Error* error = nullptr);
    // Flushes and closes; false when the data may not have reached the file.
    bool close(Error* error = nullptr);

    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t bytesWritten() const { return written_; }

private:
    bool openWithFlags(const std::string& path, int flags, Error* error);
    bool failWithFault(Error* error);

    int fd_ = -1;
    std::string path_;
    std::uint64_t written_ = 0;
    std::optional<Error> pendingFault_; // decided at open, reported by the first write or close
};

} // namespace platform
