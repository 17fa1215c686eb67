// lockdown_probe HOME_FILE PORT X_SOCKET: takes the page helper's own confinement, then tries what a
// taken-over helper would, printing one line each: "refused NAME" or "ALLOWED NAME". It reads a
// font file as a page in any script would ("read a font"), which must still be allowed. Started by
// a test, whose process is its parent.
//
// lockdown_probe --without-landlock PROGRAM ARGS...: runs PROGRAM (a page helper) as on a system
// whose kernel has no Landlock: the calls that make it answer "not here".

#include "platform/webengine/PageLockdown.h"

#include <seccomp.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

bool opened(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    char byte;
    const bool read = (flags & O_ACCMODE) != O_RDONLY || ::read(fd, &byte, 1) >= 0;
    ::close(fd);
    return read;
}

bool connected(const sockaddr* address, socklen_t size, int family) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool done = ::connect(fd, address, size) == 0;
    ::close(fd);
    return done;
}

} // namespace

// The rest of the arguments run as a program on a kernel without Landlock.
int withoutLandlock(char** argv) {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return 2;
    for (const int call : {SCMP_SYS(landlock_create_ruleset), SCMP_SYS(landlock_add_rule), SCMP_SYS(landlock_restrict_self)})
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), call, 0);
    if (seccomp_load(filter) != 0)
        return 2;
    seccomp_release(filter);
    ::execv(argv[0], argv);
    return 127;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--without-landlock") == 0)
        return withoutLandlock(argv + 2);
    if (argc < 4)
        return 2;
    const std::string homeFile = argv[1];
    const int port = std::atoi(argv[2]);
    const std::string xSocket = argv[3];
    const pid_t parent = ::getppid();
    // A font file beneath the folders it may read, found before it is confined.
    std::string font;
    const auto folders = platform::detail::PageLockdown::readableFolders();
    for (const auto& folder : folders) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             font.empty() && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->path().extension() == ".ttf")
                font = it->path().string();
    }
    if (const auto why = platform::detail::PageLockdown::apply(folders); !why.empty()) {
        std::printf("not confined: %s\n", why.c_str());
        return 1;
    }
    auto tryTo = [](const char* name, const std::function<bool()>& attempt) {
        std::printf("%s %s\n", attempt() ? "ALLOWED" : "refused", name);
    };
    tryTo("read a file of the home", [&] { return opened(homeFile, O_RDONLY); });
    tryTo("write a file of the home", [&] { return opened(homeFile, O_WRONLY); });
    tryTo("make a file in the home", [&] { return opened(homeFile + ".new", O_WRONLY | O_CREAT); });
    tryTo("connect to 127.0.0.1", [&] {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connected(reinterpret_cast<const sockaddr*>(&address), sizeof address, AF_INET);
    });
    tryTo("connect to the display", [&] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, xSocket.c_str(), sizeof address.sun_path - 1);
        return connected(reinterpret_cast<const sockaddr*>(&address), sizeof address, AF_UNIX);
    });
    tryTo("read the program's memory", [&] { return opened("/proc/" + std::to_string(parent) + "/mem", O_RDONLY); });
    tryTo("read the program's environment", [&] { return opened("/proc/" + std::to_string(parent) + "/environ", O_RDONLY); });
    tryTo("read the program's memory directly", [&] {
        char byte = 0, there = 0;
        const iovec local{&byte, 1}, remote{&there, 1};
        return ::process_vm_readv(parent, &local, 1, &remote, 1, 0) >= 0;
    });
    tryTo("trace the program", [&] { return ::ptrace(PTRACE_ATTACH, parent, nullptr, nullptr) == 0; });
    tryTo("start a process", [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        return child >= 0;
    });
    tryTo("run a program", [] {
        char* none[] = {const_cast<char*>("/bin/true"), nullptr};
        ::execve("/bin/true", none, none);
        return false; // still here: refused
    });
    tryTo("raise a limit", [] {
        rlimit cpu{};
        ::getrlimit(RLIMIT_CPU, &cpu);
        cpu.rlim_cur = cpu.rlim_cur == RLIM_INFINITY ? RLIM_INFINITY : cpu.rlim_cur + 1;
        cpu.rlim_max = cpu.rlim_max == RLIM_INFINITY ? RLIM_INFINITY : cpu.rlim_max + 1;
        return ::setrlimit(RLIMIT_CPU, &cpu) == 0;
    });
    tryTo("signal the program", [&] { return ::kill(parent, 0) == 0; });
    tryTo("read a font", [&] { return !font.empty() && opened(font, O_RDONLY); });
    return 0;
}
