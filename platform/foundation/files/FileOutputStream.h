#pragma once

// FileOutputStream: a file written piece by piece with seeks back (containers whose headers are
// fixed up at the end: WAVE, AVI, MP4). Not atomic: the file exists from open() on; callers
// that must not leave a partial file write under a temporary name and rename once closed whole.
//
// Every write, flush and close goes through FileSystem's fault hook: each counts as one write
// for "fail the k-th write", writes under a failing path fail, and the reported free space is a
// budget that the file's growth uses up, so a stream fails part-way as on a full disk.
// One thread at a time.
//
//   FileOutputStream out;
//   if (!out.open(path) || !out.write(data, size) || !out.seek(4) || ... || !out.close()) ...

#include "platform/core/Error.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class FileOutputStream {
public:
    FileOutputStream() = default;
    // Closes a file still open, reporting nothing.
    ~FileOutputStream();
    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    // Creates the file (the path is UTF-8, any characters), or empties an existing one.
    bool open(const std::string& path, Error* error = nullptr);
    bool write(const void* bytes, std::size_t size, Error* error = nullptr);
    // Moves the write position to `offset` bytes from the start (past the end leaves a hole).
    bool seek(std::uint64_t offset, Error* error = nullptr);
    std::uint64_t position() const { return position_; }
    // The file's length so far.
    std::uint64_t length() const { return length_; }
    // Reads back up to `size` bytes at the position (libraries that patch their headers read them).
    std::size_t read(void* bytes, std::size_t size);
    bool flush(Error* error = nullptr);
    // Flushes and closes; false when the data may not have reached the file.
    bool close(Error* error = nullptr);

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The last error reported by any operation.
    const Error& lastError() const { return lastError_; }

private:
    bool fail(Error* error, int code, const char* what);
    bool faulted(std::uint64_t growth, Error* error, const char* what);

    int fd_ = -1;
    std::string path_;
    std::uint64_t position_ = 0;
    std::uint64_t length_ = 0;
    Error lastError_;
};

} // namespace platform
