/*
 * Opens a file by descriptor, writes pieces to it in a loop and closes it, reporting errno through
 * the optional Error. A fault chosen at open is held in pendingFault_, so the open itself still
 * succeeds and the following write or close fails. After close() the same object can be opened
 * again for another file.
 */
#include "platform/foundation/files/FileWriter.h"

#include "platform/core/Format.h"
#include "platform/foundation/detail/FileFaults.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kPosixDomain = "NSPOSIXErrorDomain";

void setError(Error* error, int code, const char* what, const std::string& path) {
    if (error)
        *error = Error::make(kPosixDomain, code, format("%s %s: %s", what, path, std::strerror(code)));
}

} // namespace

FileWriter::~FileWriter() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileWriter::open(const std::string& path, Error* error) {
    return openWithFlags(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, error);
}

bool FileWriter::openForAppending(const std::string& path, Error* error) {
    return openWithFlags(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, error);
}

bool FileWriter::openWithFlags(const std::string& path, int flags, Error* error) {
    if (fd_ >= 0)
        ::close(fd_);
    // Set before the open is tried, so that after a failure a write or close names this file in
    // its EBADF error.
    path_ = path;
    written_ = 0;
    pendingFault_.reset();
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) {
        setError(error, errno, "cannot create", path);
        return false;
    }
    Error fault;
    if (detail::injectedWriteFault(path, 0, true, &fault, "cannot write"))
        pendingFault_ = fault;
    return true;
}

bool FileWriter::failWithFault(Error* error) {
    if (error)
        *error = *pendingFault_;
    return false;
}

bool FileWriter::write(const void* bytes, std::size_t size, Error* error) {
    if (fd_ < 0) {
        setError(error, EBADF, "cannot write", path_);
        return false;
    }
    if (pendingFault_)
        return failWithFault(error);
    // Asks with the total this piece would reach, before any of it is written: with 60 bytes
    // written and 50 to come, it asks for 110.
    if (detail::injectedWriteFault(path_, written_ + size, false, error, "cannot write"))
        return false;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        // May take only part of the piece: when 60 of 100 bytes are taken, the loop goes round
        // again with the last 40.
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            setError(error, n < 0 ? errno : ENOSPC, "cannot write", path_);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool FileWriter::close(Error* error) {
    if (fd_ < 0) {
        setError(error, EBADF, "cannot close", path_);
        return false;
    }
    const int fd = fd_;
    // Forgotten before the close, whatever its result, so that the destructor cannot close a
    // number the system may have reused.
    fd_ = -1;
    if (::close(fd) != 0) {
        setError(error, errno, "cannot close", path_);
        return false;
    }
    if (pendingFault_)
        return failWithFault(error);
    return true;
}

} // namespace platform
