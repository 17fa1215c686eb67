/*
 * Carries out file operations with POSIX calls and std::filesystem, and keeps one process-wide
 * State beside them, keyed by normalized paths. Writes, moves, copies and new folders ask
 * injectedFault whether a test wants them to fail. Finished writes are stamped with the Clock's
 * time, which modificationDate later gives back exactly. Whole files are replaced through a
 * temporary file and a rename, so a reader finds either the old content or the new.
 */
#include "platform/foundation/files/FileSystem.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/detail/FileFaults.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const char* kPosixDomain = "NSPOSIXErrorDomain";
constexpr const char* kBackupAttribute = "user.tuftin.excludedFromBackup";

// A date kept as the exact double, with the file time that vouches for it: the date counts only
// while the file still has that time.
struct Stamp {
    double date = 0;       // on the Clock's time base
    timespec written{};    // the file time set with it; a different one means someone else wrote
};

// The library's file state: faults installed by tests, stamped times, backup marks where the
// file system has no extended attributes.
struct State {
    // Guards the other members. It is not recursive, so code that holds it must not call stamp(),
    // forgetStamps() or another helper that takes it.
    std::mutex mutex;
    FileSystem::Faults faults;
    // Starts at 0 and is raised before the comparison, so the first counted write is number 1.
    int writesSinceFaults = 0;
    std::map<std::string, Stamp> stamps;
    std::set<std::string> excludedFromBackup;
};

State& state() {
    // Allocated once and never freed, so it stays usable while static objects are destroyed at
    // exit.
    static auto* s = new State();
    return *s;
}

// Gives different spellings of a path one map key: absolute, with dots resolved in the text alone
// and trailing slashes cut, so "/a/b/../c/" becomes "/a/c". Symbolic links are not followed, and
// "/" stays as it is.
std::string normalized(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec)
        p = path;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// True for the folder itself and for what lies below it. The character after the prefix must be a
// slash, so "/a/bc" is not under "/a/b"; a folder that ends in a slash, as the root does, needs no
// further check. The folder must not be empty, since its last character is read.
bool isUnder(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

void setError(Error* error, int code, const std::string& what, const std::string& path) {
    if (error)
        *error = Error::make(kPosixDomain, code, format("%s %s: %s", what, path, std::strerror(code)));
}

// Whether the fault hook fails this write. `counted` writes advance the k-th-write counter.
bool injectedFault(const std::string& path, std::uint64_t bytes, bool counted, Error* error, const char* what) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const std::string p = normalized(path);
    int code = 0;
    // Uncounted calls, such as moves and new folders, do not shift which write is the k-th. With
    // failWriteNumber 3, the third counted write fails and the fourth no longer matches.
    if (counted && ++s.writesSinceFaults == s.faults.failWriteNumber)
        code = EIO;
    for (const auto& folder : s.faults.failUnder)
        if (!folder.empty() && isUnder(p, normalized(folder)))
            code = EIO;
    // Compares without using the budget up: with 100 bytes free, two writes of 80 both pass. Only
    // injectedStreamFault subtracts.
    if (s.faults.freeSpace && bytes > *s.faults.freeSpace)
        code = ENOSPC;
    if (code == 0)
        return false;
    setError(error, code, what, path);
    return true;
}

// Splits with floor, so times before 1970 still get nanoseconds from 0 up: -0.25 becomes -1 second
// and 750000000 ns. Rounding can reach a full second, as for 0.9999999999, and a timespec must
// stay below that, hence the carry.
timespec toTimespec(double secondsSince2001) {
    const double unix = secondsSince2001 + Date::kSecondsFrom1970To2001;
    double whole = std::floor(unix);
    long nanos = std::lround((unix - whole) * 1e9);
    if (nanos >= 1000000000L) {
        whole += 1;
        nanos -= 1000000000L;
    }
    return timespec{static_cast<time_t>(whole), nanos};
}

std::optional<timespec> fileTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return st.st_mtim;
}

// Stamps the file with the given time: recorded exactly, and set as the file's own time so it
// survives a restart.
void stamp(const std::string& path, double date) {
    const timespec t = toTimespec(date);
    const timespec times[2] = {t, t};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Keep what the file system actually stored (it may round).
    s.stamps[normalized(path)] = Stamp{date, fileTime(path).value_or(t)};
}

void stampNow(const std::string& path) { stamp(path, Clock::shared().now()); }

// Drops the stamps of the path and of what lies below it, since removing or renaming a folder
// takes its files along.
void forgetStamps(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const std::string p = normalized(path);
    std::erase_if(s.stamps, [&](const auto& entry) { return isUnder(entry.first, p); });
}

// Moves and copies need a source and never replace what is at the destination.
bool canTransfer(const std::string& from, const std::string& to, Error* error, const std::string& verb) {
    if (!FileSystem::exists(from)) {
        setError(error, ENOENT, "cannot " + verb, from);
        return false;
    }
    if (FileSystem::exists(to)) {
        setError(error, EEXIST, "cannot " + verb + " onto", to);
        return false;
    }
    return true;
}

// write may take fewer bytes than asked, so the rest is sent until none is left. On false, errno
// still holds the reason and must be read before another call.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename is sure to outlast a power cut only once its folder is synced too. Best effort: a
// failure here is not reported.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool detail::injectedWriteFault(const std::string& path, std::uint64_t bytes, bool counted, Error* error,
                                const char* what) {
    return injectedFault(path, bytes, counted, error, what);
}

// The stream form of injectedFault: each call counts as a write, and growth that fits is taken
// from freeSpace, so small writes fill the disk together. With 100 left, growths of 60 and 30
// leave 10; a further 20 fails with ENOSPC and leaves the 10. A call already failing with EIO does
// not touch the budget.
bool detail::injectedStreamFault(const std::string& path, std::uint64_t growth, Error* error, const char* what) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const std::string p = normalized(path);
    int code = 0;
    if (++s.writesSinceFaults == s.faults.failWriteNumber)
        code = EIO;
    for (const auto& folder : s.faults.failUnder)
        if (!folder.empty() && isUnder(p, normalized(folder)))
            code = EIO;
    if (code == 0 && s.faults.freeSpace) {
        if (growth > *s.faults.freeSpace)
            code = ENOSPC;
        else
            *s.faults.freeSpace -= growth;
    }
    if (code == 0)
        return false;
    setError(error, code, what, path);
    return true;
}

bool FileSystem::createSymbolicLink(const std::string& path, const std::string& target, Error* error) {
    if (injectedFault(path, 0, true, error, "cannot create link"))
        return false;
    // The target is stored as given and need not exist.
    if (::symlink(target.c_str(), path.c_str()) != 0) {
        setError(error, errno, "cannot create link", path);
        return false;
    }
    return true;
}

// stat follows links, so a link whose target is gone does not exist here, while removeItem and
// setAside use lstat and still find it.
bool FileSystem::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FileSystem::isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<Data> FileSystem::readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Anything but a regular file is refused. Asking the open descriptor checks the very file that
    // is then read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Data data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[65536];
    // Reads to the end of the file; st_size only sizes the reservation, so a file that grows or
    // shrinks meanwhile does no harm to the loop.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return data;
}

std::optional<std::string> FileSystem::readText(const std::string& path) {
    auto data = readFile(path);
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

// Writes and syncs a temporary file, then renames it over the target, so a failure before the
// rename leaves the old file untouched. The sync must precede the rename, or a crash could leave
// the new name on data that never reached the disk. The temporary file sits in the target's folder
// because rename cannot cross file systems.
bool FileSystem::writeFileAtomically(const std::string& path, const Data& bytes, Error* error,
                                     Access access) {
    const fs::path target(path);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    // For "/a/b.json" this is "/a/.b.json.tmp-XXXXXX", whose last six characters mkstemp replaces
    // in place. removeStaleTemporaryFiles looks for this shape, so the two must change together.
    std::string temp = folder + "/." + target.filename().string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        setError(error, errno, "cannot create a temporary file for", path);
        return false;
    }
    // errno arrives by value, so the close and unlink here cannot change it. Code 0 means that the
    // fault hook has already filled in the error.
    const auto fail = [&](int code, const char* what) {
        ::close(fd);
        ::unlink(temp.c_str());
        if (code)
            setError(error, code, what, path);
        return false;
    };
    // The fault lands after half the bytes are written, as a full disk would.
    const std::size_t half = bytes.size() / 2;
    if (!writeAll(fd, bytes.data(), half))
        return fail(errno, "cannot write");
    if (injectedFault(path, bytes.size(), true, error, "cannot write"))
        return fail(0, "");
    if (!writeAll(fd, bytes.data() + half, bytes.size() - half))
        return fail(errno, "cannot write");
    // mkstemp makes the file for its owner alone, and fchmod sets the mode regardless of the
    // umask. Doing so before the rename keeps the file from appearing under its name with another
    // mode.
    if (::fchmod(fd, access == Access::Private ? 0600 : 0644) != 0 || ::fsync(fd) != 0)
        return fail(errno, "cannot write");
    // From here on fail() must not be used: the descriptor is spent, and closing its number twice
    // could hit a file opened since.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        setError(error, code, "cannot write", path);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        setError(error, code, "cannot replace", path);
        return false;
    }
    syncFolder(folder);
    stampNow(path);
    return true;
}

bool FileSystem::writeTextAtomically(const std::string& path, const std::string& text, Error* error,
                                     Access access) {
    return writeFileAtomically(path, Data(text.begin(), text.end()), error, access);
}

// Finds out by trying: makes a hidden file, writes one byte and removes it. The byte matters
// because a full disk may still let an empty file be made.
bool FileSystem::canAddFile(const std::string& folder, Error* error) {
    const std::string probe = folder + "/.tuftin-write-check";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, errno, "cannot add a file to", folder);
        return false;
    }
    const bool wrote = ::write(fd, "x", 1) == 1;
    const int code = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote)
        setError(error, code, "cannot write a file in", folder);
    return wrote;
}

// Searches the whole tree below the folder and returns how many files it deleted. The temporary
// file of a write still under way matches too, so call it only when nothing is being written
// there.
std::size_t FileSystem::removeStaleTemporaryFiles(const std::string& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".<name>.tmp-" and mkstemp's six characters, as writeFileAtomically names them.
        const auto mark = name.rfind(".tmp-");
        // The 11 is the 5 characters of the mark and the 6 after it: ".a.json.tmp-Ab12Cd" has 18
        // characters with the mark at 7.
        if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark == 0 ||
            name.size() - mark != 11 || !it->is_regular_file(ec))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

// Not atomic: a failure part-way leaves the bytes written so far in the file. O_APPEND puts each
// write at the current end, even when others append as well.
bool FileSystem::appendToFile(const std::string& path, const std::string& text, Error* error) {
    if (injectedFault(path, text.size(), true, error, "cannot append to"))
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, errno, "cannot open", path);
        return false;
    }
    const bool ok = writeAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const int code = errno;
    ::close(fd);
    if (!ok) {
        setError(error, code, "cannot append to", path);
        return false;
    }
    stampNow(path);
    return true;
}

bool FileSystem::createDirectories(const std::string& path, Error* error) {
    // An existing folder succeeds before the fault hook is asked, so injected faults hit only
    // folders that have to be made.
    if (isDirectory(path))
        return true;
    if (injectedFault(path, 0, false, error, "cannot create folder"))
        return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !isDirectory(path)) {
        setError(error, ec ? ec.value() : EEXIST, "cannot create folder", path);
        return false;
    }
    return true;
}

// lstat looks at the item itself, so a dangling link can be removed. A folder goes with its
// contents, while a link goes without what it points to.
bool FileSystem::removeItem(const std::string& path, Error* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        setError(error, ENOENT, "cannot remove", path);
        return false;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) {
        setError(error, ec.value(), "cannot remove", path);
        return false;
    }
    forgetStamps(path);
    return true;
}

bool FileSystem::moveItem(const std::string& from, const std::string& to, Error* error) {
    if (!canTransfer(from, to, error, "move"))
        return false;
    if (injectedFault(to, 0, false, error, "cannot move to"))
        return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    // rename cannot cross file systems, so the move becomes a copy and a removal. copyItem asks
    // the fault hook again, this time as a counted write. When the removal fails, the move reports
    // failure although the copy is complete.
    if (ec == std::errc::cross_device_link) {
        if (!copyItem(from, to, error))
            return false;
        ec.clear();
        fs::remove_all(from, ec);
    }
    if (ec) {
        setError(error, ec.value(), "cannot move", from);
        return false;
    }
    // The stamps move with the files.
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const std::string oldRoot = normalized(from), newRoot = normalized(to);
    // Collected apart, so the loop does not meet entries it has just added. Moving "/a" to "/b"
    // turns "/a/x" into "/b/x", as the part after the old root keeps its slash.
    std::map<std::string, Stamp> moved;
    for (auto it = s.stamps.begin(); it != s.stamps.end();) {
        if (isUnder(it->first, oldRoot)) {
            moved[newRoot + it->first.substr(oldRoot.size())] = it->second;
            it = s.stamps.erase(it);
        } else {
            ++it;
        }
    }
    // merge leaves a key that is already present alone, so after a move by copying, the stamp
    // copyItem gave the new path stays.
    s.stamps.merge(moved);
    return true;
}

bool FileSystem::copyItem(const std::string& from, const std::string& to, Error* error) {
    if (!canTransfer(from, to, error, "copy"))
        return false;
    // fileSize gives nothing for a folder, which therefore counts as 0 bytes against the free
    // space.
    if (injectedFault(to, fileSize(from).value_or(0), true, error, "cannot copy to"))
        return false;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) {
        setError(error, ec.value(), "cannot copy", from);
        return false;
    }
    // A copy keeps the modification date of its original.
    if (auto date = modificationDate(from))
        stamp(to, *date);
    return true;
}

// A folder that is missing or cannot be opened gives an empty list. Names are sorted because the
// file system returns them in no fixed order.
std::vector<std::string> FileSystem::contentsOfDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::uint64_t> FileSystem::fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

// Renames the item to the first free name, so its bytes are kept: "a.db" becomes "a.db.corrupt-1",
// the next one "a.db.corrupt-2". Returns nothing when there is no such item and, with an error
// logged, when the rename fails or all 9999 names are taken.
std::optional<std::string> FileSystem::setAside(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        struct stat other {};
        // rename would replace a file of this name, so it must be free; lstat counts a dangling
        // link as taken too.
        if (::lstat(aside.c_str(), &other) == 0)
            continue;
        if (::rename(path.c_str(), aside.c_str()) != 0)
            break;
        forgetStamps(path);
        Log::warning(format("unreadable file %s set aside as %s", path, aside));
        return aside;
    }
    Log::error(format("cannot set aside unreadable file %s", path));
    return std::nullopt;
}

// Gives the stamped date while the file's time is still the one recorded with it. Once that time
// differs, the stamp is passed over and the file's own time is used, moved from the 1970 base to
// 2001.
std::optional<double> FileSystem::modificationDate(const std::string& path) {
    const auto current = fileTime(path);
    if (!current)
        return std::nullopt;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto it = s.stamps.find(normalized(path));
        if (it != s.stamps.end() && it->second.written.tv_sec == current->tv_sec &&
            it->second.written.tv_nsec == current->tv_nsec)
            return it->second.date;
    }
    return static_cast<double>(current->tv_sec) + static_cast<double>(current->tv_nsec) / 1e9 -
           Date::kSecondsFrom1970To2001;
}

void FileSystem::setModificationDate(const std::string& path, double secondsSince2001) {
    // stamp() would record a date even for a missing file, hence the check.
    if (exists(path))
        stamp(path, secondsSince2001);
}

// The mark is an extended attribute, which stays with the file. Where it cannot be set, the path
// is remembered in State instead, and that lasts only as long as the process.
bool FileSystem::setExcludedFromBackup(const std::string& path, bool excluded) {
    if (!exists(path))
        return false;
    int rc = excluded ? ::setxattr(path.c_str(), kBackupAttribute, "1", 1, 0)
                      : ::removexattr(path.c_str(), kBackupAttribute);
    if (!excluded && rc != 0 && errno == ENODATA)
        rc = 0;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (excluded && rc != 0)
        s.excludedFromBackup.insert(normalized(path)); // no extended attributes here
    else if (!excluded)
        s.excludedFromBackup.erase(normalized(path));
    return true;
}

bool FileSystem::isExcludedFromBackup(const std::string& path) {
    // The mark is a single byte, so this is room enough.
    char value[4];
    if (::getxattr(path.c_str(), kBackupAttribute, value, sizeof value) > 0)
        return true;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.excludedFromBackup.contains(normalized(path));
}

// An injected budget stands in for the disk whatever the path, and shows what stream writes have
// left of it. Otherwise f_bavail counts the blocks open to ordinary users in units of f_frsize:
// 1000 blocks of 4096 bytes give 4096000.
std::optional<std::uint64_t> FileSystem::freeSpace(const std::string& path) {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (s.faults.freeSpace)
            return s.faults.freeSpace;
    }
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

// Installing faults restarts the count, so the k-th write is counted from here.
void FileSystem::setFaults(Faults faults) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.faults = std::move(faults);
    s.writesSinceFaults = 0;
}

void FileSystem::resetFaults() { setFaults(Faults{}); }

void FileSystem::resetForTesting() {
    // Takes the mutex itself, so it must come before the lock below; the other way round would
    // deadlock.
    resetFaults();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.stamps.clear();
    s.excludedFromBackup.clear();
}

} // namespace platform
