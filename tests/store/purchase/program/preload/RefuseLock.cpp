// Preloaded into a program under test (LD_PRELOAD): flock on a file whose path ends with
// TUFTIN_REFUSE_LOCK_OF fails with ENOLCK, as on a file system that keeps no locks (some network
// and user-space ones). Every other flock, and the program without the variable, runs untouched.

#include <dlfcn.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const auto next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    if (const char* tail = std::getenv("TUFTIN_REFUSE_LOCK_OF")) {
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
        const std::size_t tailLength = std::strlen(tail);
        if (length >= 0 && static_cast<std::size_t>(length) >= tailLength &&
            std::memcmp(path + length - tailLength, tail, tailLength) == 0) {
            errno = ENOLCK;
            return -1;
        }
    }
    return next(fd, operation);
}
