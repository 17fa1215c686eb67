#include "platform/ui/detail/HtmlSandbox.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TUFTIN_SANDBOX_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TUFTIN_SANITIZED)
#define TUFTIN_SANDBOX_SANITIZED 1
#endif

namespace platform::detail {

namespace {

// A sanitized build runs the same work several times slower.
#ifdef TUFTIN_SANDBOX_SANITIZED
constexpr double kSlowdown = 4;
#else
constexpr double kSlowdown = 1;
#endif

std::atomic<HtmlSandbox::Isolation> gIsolation{HtmlSandbox::Isolation::childProcess};

// A stalled child is ended and the work forked once more, up to kAttempts in all.
constexpr int kAttempts = 3;
constexpr const char* kStalled = "stalled";

// What the child writes: a tag, then for a result its length and bytes, for a failure a cause.
constexpr char kResult = 'R';
constexpr char kFailure = 'F';

int gChildPipe = -1; // the child's end, for its signal handlers

// Ends the child at once: no atexit handlers, no sanitizer's finalisation.
[[noreturn]] void endChild(int status) {
    syscall(SYS_exit_group, status);
    for (;;)
        pause();
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeMessage(int fd, char tag, const char* data, std::uint64_t size) {
    return writeAll(fd, &tag, 1) && writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
           writeAll(fd, data, size);
}

void writeFailure(const char* cause) {
    writeMessage(gChildPipe, kFailure, cause, std::strlen(cause));
}

constexpr std::size_t kHeader = 1 + sizeof(std::uint64_t);

// Whether a whole message came: another child forked meanwhile may hold the pipe open after this
// one ended, so the end of the pipe is not waited for.
bool whole(const std::string& message) {
    if (message.size() < kHeader)
        return false;
    std::uint64_t size = 0;
    std::memcpy(&size, message.data() + 1, sizeof size);
    return message.size() - kHeader >= size;
}

std::string bodyOf(const std::string& message) {
    std::uint64_t size = 0;
    std::memcpy(&size, message.data() + 1, sizeof size);
    return message.substr(kHeader, size);
}

// In the child: a fatal signal says what it was before the child ends.
void onFatalSignal(int signal) {
    const char* cause = signal == SIGXCPU ? "ran out of CPU time" : signal == SIGABRT ? "aborted" : "crashed";
    writeFailure(cause);
    endChild(128 + signal);
}

[[noreturn]] void runChild(int fd, const std::function<std::string()>& work, const HtmlSandbox::Limits& limits,
                           pid_t parent) {
    // The parent ends the child past the time limits; a program that ends meanwhile (as it does
    // at quit with page work still running) takes the child with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        endChild(1);
    gChildPipe = fd;
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGXCPU}) {
        struct sigaction action {};
        action.sa_handler = &onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
    const auto cpu = static_cast<rlim_t>(std::max(1.0, limits.cpuSeconds * kSlowdown));
    const struct rlimit cpuLimit {cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
#ifndef TUFTIN_SANDBOX_SANITIZED
    // Sanitizers reserve terabytes of address space up front: they do without this limit.
    const struct rlimit memoryLimit {limits.memoryBytes, limits.memoryBytes};
    setrlimit(RLIMIT_AS, &memoryLimit);
#endif
    try {
        const std::string result = work();
        endChild(writeMessage(fd, kResult, result.data(), result.size()) ? 0 : 1);
    } catch (const std::bad_alloc&) {
        writeFailure("ran out of memory");
    } catch (...) {
        writeFailure("failed");
    }
    endChild(2);
}

// The cause the child gave, else what its end says.
std::string causeOf(const std::string& message, pid_t pid) {
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (whole(message) && message[0] == kFailure)
        return bodyOf(message);
    if (waited == pid && WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL)
            return "ran out of CPU time";
        return "crashed (signal " + std::to_string(signal) + ")";
    }
    if (waited == pid && WIFEXITED(status))
        return "ended before it finished (status " + std::to_string(WEXITSTATUS(status)) + ")";
    return "ended before it finished";
}

// The CPU clock ticks a process has used, from /proc; nothing when it cannot be read.
std::optional<long long> cpuTicksOf(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[1024];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    text[got] = '\0';
    // After the command's closing parenthesis: the state (field 3) ... utime (14), stime (15).
    const char* at = std::strrchr(text, ')');
    if (!at)
        return std::nullopt;
    long long utime = 0, stime = 0;
    if (std::sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &utime, &stime) != 2)
        return std::nullopt;
    return utime + stime;
}

HtmlSandbox::Outcome runInChild(const std::function<std::string()>& work, const HtmlSandbox::Limits& limits) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {std::nullopt, std::string("could not start (") + std::strerror(errno) + ")"};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        const int error = errno;
        close(fds[0]);
        close(fds[1]);
        return {std::nullopt, std::string("could not start (") + std::strerror(error) + ")"};
    }
    if (pid == 0) {
        close(fds[0]);
        runChild(fds[1], work, limits, parent);
    }
    close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(limits.wallSeconds * kSlowdown * 1000));
    std::string message;
    char buffer[64 * 1024];
    bool timedOut = false, stalled = false;
    std::optional<long long> ticks;
    auto progressed = std::chrono::steady_clock::now();
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        struct pollfd waiting {fds[0], POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0) {
            const auto used = cpuTicksOf(pid);
            if (!used || used != ticks) {
                ticks = used;
                progressed = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - progressed > std::chrono::duration<double>(limits.stallSeconds)) {
                stalled = true;
                break;
            }
            continue;
        }
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the child closed its end: it ended
        message.append(buffer, static_cast<std::size_t>(got));
        if (whole(message))
            break;
    }
    close(fds[0]);
    if (timedOut || stalled) {
        kill(pid, SIGKILL);
        causeOf({}, pid);
        return {std::nullopt, stalled ? kStalled : "ran out of time"};
    }
    if (whole(message) && message[0] == kResult) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return {bodyOf(message), {}};
    }
    return {std::nullopt, causeOf(message, pid)};
}

} // namespace

HtmlSandbox::Outcome HtmlSandbox::run(const std::function<std::string()>& work) {
    return run(work, isolation(), Limits());
}

HtmlSandbox::Outcome HtmlSandbox::run(const std::function<std::string()>& work, Isolation isolation,
                                      const Limits& limits) {
    if (isolation == Isolation::inProcess)
        return {work(), {}};
    Outcome outcome = runInChild(work, limits);
    for (int attempt = 1; attempt < kAttempts && outcome.failure == kStalled; ++attempt)
        outcome = runInChild(work, limits);
    if (isolation == Isolation::childThenInProcess && outcome.result)
        outcome.result = work();
    return outcome;
}

void HtmlSandbox::setIsolation(Isolation isolation) {
    gIsolation.store(isolation);
}

HtmlSandbox::Isolation HtmlSandbox::isolation() {
    return gIsolation.load();
}

} // namespace platform::detail
