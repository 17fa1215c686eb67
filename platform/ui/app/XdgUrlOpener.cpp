#include "platform/ui/app/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

extern char** environ;

namespace platform {

bool XdgUrlOpener::openUrl(const std::string& url) {
    // The address is one argument vector entry, never a shell word.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // Children are not waited for: ignoring SIGCHLD lets the system reap them.
    std::signal(SIGCHLD, SIG_IGN);
    pid_t pid = 0;
    return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

} // namespace platform
