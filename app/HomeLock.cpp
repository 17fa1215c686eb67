#include "app/HomeLock.h"

#include "app/FolderCheck.h"
#include "platform/foundation/files/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The folders the app writes into; each one that is there must take a new file.
constexpr const char* kStandardFolders[] = {"Documents", "Library/Caches", "Library/Preferences", "tmp"};

std::string reason(int error) {
    return std::strerror(error);
}

// Empty when a new file can be made, written and removed in folder, else why not.
std::string tryWriting(const std::string& folder) {
    platform::Error error;
    if (platform::FileSystem::canAddFile(folder, &error))
        return {};
    return "'" + folder + "': " + reason(static_cast<int>(error.code));
}

// Empty when the home and each of its standard folders that is there take a new file, else why
// not.
std::string folderProblem(const std::string& home) {
    std::vector<std::string> folders{home};
    for (const char* folder : kStandardFolders)
        if (platform::FileSystem::isDirectory(home + "/" + folder))
            folders.push_back(home + "/" + folder);
    for (const auto& folder : folders)
        if (std::string why = tryWriting(folder); !why.empty())
            return why;
    return {};
}

// " (process N)" from the pid the holder wrote, or nothing when it is not there yet.
std::string holder(const std::string& lockFile) {
    const auto text = platform::FileSystem::readText(lockFile);
    if (!text)
        return {};
    std::string digits;
    for (const char c : *text) {
        if (c < '0' || c > '9')
            break;
        digits += c;
    }
    return digits.empty() || digits.size() > 10 ? std::string() : " (process " + digits + ")";
}

} // namespace

HomeLock::~HomeLock() {
    release();
}

HomeLock::HomeLock(HomeLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), problem_(std::move(other.problem_)) {}

HomeLock& HomeLock::operator=(HomeLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

void HomeLock::release() {
    if (fd_ >= 0) {
        // Closing drops the lock; the file stays, so a waiting run finds the same inode.
        ::close(fd_);
        fd_ = -1;
    }
}

HomeLock::Outcome HomeLock::acquire(const std::string& home) {
    release();
    problem_.clear();
    const std::string path = home + "/" + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem_ = "tuftin: cannot write home folder '" + home + "' (" + reason(errno) + ")";
        return Outcome::NotWritable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            problem_ = "tuftin: home folder '" + home + "' is in use by another tuftin" + holder(path);
            return Outcome::InUse;
        }
        problem_ = "tuftin: cannot lock home folder '" + home + "' (" + reason(error) + ")";
        return Outcome::NotWritable;
    }
    fd_ = fd;
    // An existing lock file opens in a folder that takes no new files: the home and its folders
    // are tried with a new file each. Folders not there yet are made later, as the app needs them.
    if (const std::string why = folderProblem(home); !why.empty()) {
        release();
        problem_ = "tuftin: cannot write home folder '" + home + "' (" + why + ")";
        return Outcome::NotWritable;
    }
    // The pid helps whoever finds the home in use; a failed write changes nothing.
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool noted = ::ftruncate(fd_, 0) == 0 &&
                       ::pwrite(fd_, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    static_cast<void>(noted);
    return Outcome::Locked;
}

std::string HomeLock::writeProblem(const std::string& home) {
    if (platform::FileSystem::isDirectory(home)) {
        const std::string why = folderProblem(home);
        return why.empty() ? std::string() : "tuftin: cannot write home folder '" + home + "' (" + why + ")";
    }
    if (platform::Error error; !FolderCheck::canMake(home, &error))
        return "tuftin: cannot make home folder '" + home + "' (" + reason(static_cast<int>(error.code)) + ")";
    return {};
}
