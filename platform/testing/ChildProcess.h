#pragma once

// ChildProcess: a program started by a test as its own process (not through a shell), with its
// standard output and error going nowhere, for tests that need it running while they act: a server,
// or a first run that holds something. The destructor ends a child still running (SIGTERM, then
// waits), so a failed test leaves no process behind. Tests only; one thread.
//
// The child starts with no signal blocked and SIGINT and SIGTERM at their default action, as a
// program started from a terminal does, whatever the test's runner ignores. Started as a group
// (Group::own), it leads a process group of its own, which killGroup() signals as a terminal's
// Ctrl-C does: the child and whatever it started.
//
//   ChildProcess server({MAKER_SERVER, "--port-file", file}, {"SDL_VIDEODRIVER=dummy"});
//   ... server.kill(SIGKILL); int status = server.wait();

#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::testing {

class ChildProcess {
public:
    enum class Group { caller, own };

    // args[0] is the program's path. env entries ("NAME=value") replace the caller's variables of
    // those names; names in unset are left out.
    explicit ChildProcess(std::vector<std::string> args, std::vector<std::string> env = {},
                          const std::vector<std::string>& unset = {}, Group group = Group::caller) {
        std::vector<std::string> names;
        for (const auto& entry : env)
            names.push_back(entry.substr(0, entry.find('=')));
        names.insert(names.end(), unset.begin(), unset.end());
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& n : names)
                replaced = replaced || n == name;
            if (!replaced)
                env.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, stopSignals;
        sigemptyset(&none);
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &stopSignals);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (group == Group::own) {
            posix_spawnattr_setpgroup(&attributes, 0);
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        posix_spawnattr_setflags(&attributes, flags);
        if (posix_spawn(&pid_, args.at(0).c_str(), &actions, &attributes, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ownGroup_ = group == Group::own;
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // -1 when it could not be started.
    pid_t pid() const { return pid_; }
    bool kill(int signal) const { return pid_ > 0 && ::kill(pid_, signal) == 0; }
    // The child's process group (Group::own only).
    bool killGroup(int signal) const { return pid_ > 0 && ownGroup_ && ::kill(-pid_, signal) == 0; }
    // Without waiting: the raw wait status once it has ended (then as after wait()), else nothing.
    std::optional<int> poll() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_)
            return std::nullopt;
        pid_ = -1;
        return status;
    }
    // Waits for its end: the raw wait status (WIFSIGNALED, ...), or -1 when there is no child.
    int wait() {
        if (pid_ <= 0)
            return -1;
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return ended > 0 ? status : -1;
    }

private:
    pid_t pid_ = -1;
    bool ownGroup_ = false;
};

} // namespace platform::testing
