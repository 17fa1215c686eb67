#pragma once

// FileLock: an exclusive advisory lock (flock) on a lock file, for files that runs of the program
// share: the store's journal and the keychain, which every run of one user reads and rewrites.
// The lock file is made when missing and stays (a waiting run then finds the same file). The lock
// is held until unlock() or the end of the FileLock, and the kernel drops it when the process
// ends however it ends, a kill included, so a run that is gone never leaves it held.
//
// flock belongs to an open file: two FileLocks on one path exclude each other even in one process
// (never wait for a lock this thread already holds through another FileLock). Any thread; one
// owner. Not copyable; moving hands the lock on.
//
//   FileLock lock;
//   if (lock.lock(folder + "/journal.lock", &error)) { read, change, write atomically }

#include "platform/core/Error.h"

#include <string>

namespace platform {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;

    // Waits until the lock on path is this one's (the file made with mode 0600 when missing).
    // False, with why in error, when the file cannot be opened or locked.
    bool lock(const std::string& path, Error* error = nullptr);
    // The lock on an existing file when nobody holds it, else false at once: with `busy` set when
    // another holds it (a missing file leaves it unset). For telling whether a holder is alive.
    bool tryLock(const std::string& path, bool* busy = nullptr, Error* error = nullptr);
    void unlock();
    bool isLocked() const { return fd_ >= 0; }

private:
    bool take(const std::string& path, int openFlags, int lockFlags, bool* busy, Error* error);

    int fd_ = -1;
};

} // namespace platform
