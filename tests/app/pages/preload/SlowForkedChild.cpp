// Preloaded into a program under test (LD_PRELOAD): a child the program forks waits
// TUFTIN_SLOW_FORKED_CHILD seconds before it goes on, with its standard streams on /dev/null so
// the test's pipes close when the program ends. It stands for a page whose preparation takes long,
// whatever its shape: the program must keep drawing, close the page and quit while it waits.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

extern "C" pid_t fork() {
    using Fork = pid_t (*)();
    static const auto next = reinterpret_cast<Fork>(::dlsym(RTLD_NEXT, "fork"));
    const pid_t pid = next();
    if (pid == 0) {
        if (const char* seconds = std::getenv("TUFTIN_SLOW_FORKED_CHILD")) {
            const int null = ::open("/dev/null", O_RDWR);
            for (int fd = 0; fd <= 2 && null >= 0; ++fd)
                ::dup2(null, fd);
            ::sleep(static_cast<unsigned>(std::atoi(seconds)));
        }
    }
    return pid;
}
