// Preloaded into the page helpers a program under test starts (LD_PRELOAD, set by the script the
// test gives the program as its helper: helpers are started empty-handed): a helper waits
// TUFTIN_SLOW_PAGE_HELPER seconds before it reads a page, with its standard
// streams on /dev/null so the test's pipes close when the program ends, and ends with the program
// meanwhile. It stands for a page whose work takes long, whatever its shape: the program must keep
// drawing, close the page and quit while it waits.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

__attribute__((constructor)) static void slowPageHelper() {
    const char* seconds = std::getenv("TUFTIN_SLOW_PAGE_HELPER");
    if (!seconds || std::strcmp(program_invocation_short_name, "tuftin-page") != 0)
        return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2 && null >= 0; ++fd)
        ::dup2(null, fd);
    ::sleep(static_cast<unsigned>(std::atoi(seconds)));
}
