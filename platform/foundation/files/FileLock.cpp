/*
 * Takes and drops an exclusive flock, with the open descriptor itself as the record of holding it:
 * fd_ is -1 whenever nothing is held. Both ways of locking run through take(), which gives up the
 * current lock first and stores the new descriptor only once flock has succeeded. Moves hand the
 * descriptor over, so one object closes it.
 */
#include "platform/foundation/files/FileLock.h"

#include "platform/core/Format.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

void setError(Error* error, int code, const char* what, const std::string& path) {
    if (error)
        *error =
            Error::make("NSPOSIXErrorDomain", code, format("%s %s: %s", what, path, std::strerror(code)));
}

} // namespace

FileLock::~FileLock() {
    unlock();
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        unlock();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileLock::unlock() {
    if (fd_ >= 0) {
        // Closing drops the lock.
        ::close(fd_);
        fd_ = -1;
    }
}

bool FileLock::lock(const std::string& path, Error* error) {
    return take(path, O_CREAT, LOCK_EX, nullptr, error);
}

bool FileLock::tryLock(const std::string& path, bool* busy, Error* error) {
    // Without O_CREAT a missing file fails at open, before busy could be set; LOCK_NB turns
    // waiting into EWOULDBLOCK.
    return take(path, 0, LOCK_EX | LOCK_NB, busy, error);
}

bool FileLock::take(const std::string& path, int openFlags, int lockFlags, bool* busy, Error* error) {
    unlock();
    if (busy)
        *busy = false;
    // Opened for writing: a network file system emulates flock with locks that need it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | openFlags, 0600);
    if (fd < 0) {
        setError(error, errno, "cannot open lock file", path);
        return false;
    }
    int result;
    // A signal can interrupt the wait, so EINTR tries again.
    do
        result = ::flock(fd, lockFlags);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, since close may overwrite errno.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK && busy)
            *busy = true;
        setError(error, code, "cannot lock", path);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace platform
