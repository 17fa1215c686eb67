// Preloaded into a program under test (LD_PRELOAD): the program is killed (SIGKILL) right after
// it moves a saved file into place, or closes a file it wrote to (an append), whose path ends with
// TUFTIN_KILL_AFTER_SAVE_OF and whose bytes hold TUFTIN_KILL_WHEN_HOLDS, as a user's kill at that
// moment would end it: nothing written after that save reaches the disk. Just before, it creates
// the file TUFTIN_KILL_MARK, so the test knows the run ended there and not elsewhere. Without these
// variables the program runs untouched.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool endsWith(const char* text, const char* tail) {
    const std::size_t length = std::strlen(text), tailLength = std::strlen(tail);
    return tailLength <= length && std::strcmp(text + length - tailLength, tail) == 0;
}

bool fileHolds(const char* path, const char* needle) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string bytes;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes.find(needle) != std::string::npos;
}

void killHere() {
    if (const char* mark = std::getenv("TUFTIN_KILL_MARK"))
        ::close(::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ::raise(SIGKILL);
}

} // namespace

extern "C" int close(int fd) {
    using Close = int (*)(int);
    static const auto next = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
    const char* tail = std::getenv("TUFTIN_KILL_AFTER_SAVE_OF");
    const char* needle = std::getenv("TUFTIN_KILL_WHEN_HOLDS");
    // Only a file open for writing is looked at: the reads below close theirs too.
    char path[PATH_MAX] = {};
    bool watched = false;
    if (tail && needle) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
            const std::string link = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
            watched = length > 0 && endsWith(path, tail);
        }
    }
    const int result = next(fd);
    if (watched && result == 0 && fileHolds(path, needle))
        killHere();
    return result;
}

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const int result = next(from, to);
    const char* tail = std::getenv("TUFTIN_KILL_AFTER_SAVE_OF");
    const char* needle = std::getenv("TUFTIN_KILL_WHEN_HOLDS");
    if (result == 0 && tail && needle && endsWith(to, tail) && fileHolds(to, needle))
        killHere();
    return result;
}
