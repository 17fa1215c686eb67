/*
 * Writes a file through one descriptor at a position the object keeps itself: pwrite and pread
 * take position_ as their offset, so a seek only changes a number. open() must come first; without
 * a descriptor read() gives 0 and the other operations fail with EBADF. Writes, flushes and closes
 * ask the fault hook before touching the file, and their errors are kept in lastError_ as well as
 * handed to the caller.
 */
#include "platform/foundation/files/FileOutputStream.h"

#include "platform/core/Format.h"
#include "platform/foundation/detail/FileFaults.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kPosixDomain = "NSPOSIXErrorDomain";

} // namespace

FileOutputStream::~FileOutputStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileOutputStream::fail(Error* error, int code, const char* what) {
    lastError_ = Error::make(kPosixDomain, code, format("%s %s: %s", what, path_, std::strerror(code)));
    if (error)
        *error = lastError_;
    return false;
}

bool FileOutputStream::faulted(std::uint64_t growth, Error* error, const char* what) {
    Error fault;
    if (!detail::injectedStreamFault(path_, growth, &fault, what))
        return false;
    lastError_ = fault;
    if (error)
        *error = fault;
    return true;
}

bool FileOutputStream::open(const std::string& path, Error* error) {
    if (fd_ >= 0)
        ::close(fd_);
    path_ = path;
    position_ = length_ = 0;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return fail(error, errno, "cannot create");
    return true;
}

bool FileOutputStream::write(const void* bytes, std::size_t size, Error* error) {
    if (fd_ < 0)
        return fail(error, EBADF, "cannot write");
    // Only bytes past the current length count as growth: with length 100, 20 bytes written at 90
    // end at 110 and use up 10, while a header patched in place uses none.
    const std::uint64_t end = position_ + size;
    if (faulted(end > length_ ? end - length_ : 0, error, "cannot write"))
        return false;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(position_));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so it is reported as a full disk instead of
        // being tried forever.
        if (n <= 0)
            return fail(error, n < 0 ? errno : ENOSPC, "cannot write");
        p += n;
        size -= static_cast<std::size_t>(n);
        position_ += static_cast<std::uint64_t>(n);
    }
    length_ = std::max(length_, position_);
    return true;
}

bool FileOutputStream::seek(std::uint64_t offset, Error* error) {
    if (fd_ < 0)
        return fail(error, EBADF, "cannot seek in");
    position_ = offset;
    return true;
}

std::size_t FileOutputStream::read(void* bytes, std::size_t size) {
    if (fd_ < 0)
        return 0;
    const ssize_t n = ::pread(fd_, bytes, size, static_cast<off_t>(position_));
    if (n <= 0)
        return 0;
    position_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
}

bool FileOutputStream::flush(Error* error) {
    if (fd_ < 0)
        return fail(error, EBADF, "cannot flush");
    if (faulted(0, error, "cannot flush"))
        return false;
    // EINVAL is what fdatasync gives for a file that cannot be synced; it counts as success.
    if (::fdatasync(fd_) != 0 && errno != EINVAL)
        return fail(error, errno, "cannot flush");
    return true;
}

bool FileOutputStream::close(Error* error) {
    if (fd_ < 0)
        return fail(error, EBADF, "cannot close");
    const int fd = fd_;
    // Cleared before anything can fail, so the stream is no longer open whatever the result, and
    // the destructor cannot close the number again.
    fd_ = -1;
    if (faulted(0, error, "cannot close")) {
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0)
        return fail(error, errno, "cannot close");
    return true;
}

} // namespace platform
