#include "platform/ui/web/PageProcess.h"

#include "platform/ui/web/PageAnswerBook.h"
#include "platform/ui/web/PageTileRing.h"

#include "platform/core/Log.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

extern char** environ;


namespace platform {

namespace {

// A sanitized build does the same work many times slower: a table of 90,000 spanning cells takes
// 3-4 s of CPU, and 40-50 s under either sanitizer.
#ifdef TUFTIN_SANITIZED
constexpr double kSlowdown = 15;
#else
constexpr double kSlowdown = 1;
#endif
// A page's work (10 s, far past any ordinary page's tenth of a second) and its helper's warm-up.
constexpr PageLimits kLimits{12 * kSlowdown, std::size_t(1) << 30, 30 * kSlowdown};
// What the main loop may have to take in of a helper's answers before its reader waits, and how
// many it takes in a turn.
constexpr std::size_t kMaxUntakenBytes = 48u << 20;
constexpr std::size_t kMaxUntakenAnswers = 256;
constexpr std::size_t kAnswersATurn = 64;

std::atomic<int> gRunning{0};
std::atomic<int> gWorking{0};
// Never destroyed: a reader thread may reap its helper while the program's statics are torn down.
std::mutex& helpersMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::set<pid_t>& helperPids() { // started for a page and not yet reaped
    static auto* pids = new std::set<pid_t>;
    return *pids;
}
std::optional<PageLimits>& testLimits() { // main thread only
    static std::optional<PageLimits> limits;
    return limits;
}

double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Spawned {
    pid_t pid = -1;
    int pidfd = -1;
    int fd = -1;
};

bool signalHelper(int pidfd, int signal) {
    return pidfd >= 0 && ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

std::string besideThisProgram() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string self(path, static_cast<std::size_t>(length));
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1) + "tuftin-page";
}

// A descriptor the helper gets as `target` is moved above the ones its spawn sets up first.
int clearOf(int fd, int target) {
    if (fd < 0 || fd > target)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return moved;
}

// What a helper is started with, read on the main thread: the thread that starts it never reads
// the environment while the program (or a test) may change it.
struct Launch {
    std::string path;
    std::vector<std::string> environment;
    PageLimits limits;

    static Launch now() {
        Launch launch{PageProcess::helperPath(), {}, PageProcess::limits()};
        const auto& kept = PageProcess::kept();
        for (char** variable = environ; variable && *variable; ++variable) {
            const std::string_view entry(*variable);
            const auto name = entry.substr(0, entry.find('='));
            if (std::find(kept.begin(), kept.end(), name) != kept.end())
                launch.environment.emplace_back(entry);
        }
        return launch;
    }
};

// The limits are set before the helper is given anything to read, hard as soft: it cannot raise
// them.
bool limit(pid_t pid, const PageLimits& limits) {
    const auto cpu = static_cast<rlim_t>(std::ceil(limits.cpuSeconds));
    const rlimit cpuLimit{cpu, cpu}, noCore{0, 0};
    bool done = ::prlimit(pid, RLIMIT_CPU, &cpuLimit, nullptr) == 0 && ::prlimit(pid, RLIMIT_CORE, &noCore, nullptr) == 0;
#ifndef TUFTIN_SANITIZED
    const rlimit memory{limits.memoryBytes, limits.memoryBytes};
    done = done && ::prlimit(pid, RLIMIT_AS, &memory, nullptr) == 0;
#endif
    return done;
}

// A helper whose start went wrong after its spawn: ended and reaped here.
void abandon(pid_t pid, const char* why) {
    Log::warning(std::string("a page helper cannot be ") + why + ": " + std::strerror(errno));
    ::kill(pid, SIGKILL); // not reaped yet: the pid is still this child's
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// `ring`: the shared memory for its tiles, or -1 (it then sends them all over the socket).
std::optional<Spawned> spawnHelper(const Launch& launch, int ring) {
    const std::string& path = launch.path;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return std::nullopt;
    // The helper's end becomes its descriptor 3; every other descriptor of the program (the home's
    // lock, the store's journal lock, sockets, the display's connection) stays behind.
    const int child = clearOf(fds[1], 3);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#ifndef TUFTIN_SANITIZED
    // What the engine's libraries print when they give up (a failed assertion) stays off the
    // program's terminal: the program logs how its helper ended. A sanitized build keeps the
    // helper's reports.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
#endif
    posix_spawn_file_actions_adddup2(&actions, child, 3);
    // Its tiles' shared memory becomes descriptor 4.
    if (ring >= 0)
        posix_spawn_file_actions_adddup2(&actions, ring, 4);
    posix_spawn_file_actions_addclosefrom_np(&actions, ring >= 0 ? 5 : 4);
    // Nothing of the program's folders is its own.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // A group of its own: the terminal's Ctrl-C is the program's to handle, and the helper's group
    // is ended with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const std::string parent = std::to_string(::getpid());
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("--parent"), const_cast<char*>(parent.c_str()),
                    nullptr};
    std::vector<char*> environment;
    for (const auto& variable : launch.environment)
        environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(child);
    if (failed != 0) {
        ::close(fds[0]);
        Log::warning("the page helper " + path + " cannot be started: " + std::strerror(failed));
        return std::nullopt;
    }
    // Its handle, taken while it cannot have been reaped: every signal goes through it.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0 || !limit(pid, launch.limits)) {
        abandon(pid, pidfd < 0 ? "watched" : "limited");
        if (pidfd >= 0)
            ::close(pidfd);
        ::close(fds[0]);
        return std::nullopt;
    }
    // A helper that stops in the middle of a message has as long to go on as it has to answer.
    const timeval wait{static_cast<time_t>(launch.limits.answerSeconds), 0};
    ::setsockopt(fds[0], SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return Spawned{pid, pidfd, fds[0]};
}

// The CPU time the system holds a process's limit against: user and system time counted at each
// tick, which the precise time of its threads (what wait4 tells) may fall short of or pass by a
// tenth on a busy machine. Read off its process clock of that kind (the clock id the C library's
// clock_getcpuclockid makes, with the "prof" clock in its low bits); -1 where it cannot be read.
double limitedCpuSecondsOf(pid_t pid) {
    constexpr clockid_t kProfClock = 0;
    const auto clock = static_cast<clockid_t>((~static_cast<unsigned>(pid) << 3) | kProfClock);
    timespec used{};
    if (::clock_gettime(clock, &used) != 0)
        return -1;
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// Waits until the helper (sent SIGKILL) is gone and reaps it: its exit status (-1 where the system
// reaped it, as it does for a program that ignores SIGCHLD) and the CPU seconds its limit was
// held against (-1 where they cannot be read).
int reap(const Spawned& helper, double& cpuSeconds) {
    pollfd gone{helper.pidfd, POLLIN, 0};
    while (::poll(&gone, 1, -1) < 0 && errno == EINTR) {
    }
    siginfo_t info{};
    if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(helper.pidfd), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != helper.pid)
        return -1;
    // Not reaped yet, it holds its group's id: whatever else is in that group goes with it. Its
    // clocks are still there to read.
    ::kill(-helper.pid, SIGKILL);
    cpuSeconds = limitedCpuSecondsOf(helper.pid);
    int status = -1;
    if (::waitpid(helper.pid, &status, 0) != helper.pid)
        return -1;
    return status;
}

std::string endingOf(int status, double cpuSeconds, const PageLimits& limits) {
    const auto seconds = std::to_string(static_cast<long>(std::ceil(limits.cpuSeconds)));
    if (status == -1)
        return "ended";
    if (WIFEXITED(status)) {
        switch (static_cast<PageHelperExit>(WEXITSTATUS(status))) {
        case PageHelperExit::outOfMemory:
            return "ran out of memory (its limit is " + std::to_string(limits.memoryBytes >> 20) + " MiB)";
        case PageHelperExit::otherVersion:
            return "speaks another version of the page messages";
        case PageHelperExit::notConfined:
            return "could not be confined on this system";
        default:
            return WEXITSTATUS(status) == 0 ? "ended" : "failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        }
    }
    if (WIFSIGNALED(status)) {
        // At its CPU limit the system kills it (the hard limit is the soft one), the time its
        // limit is held against then at the limit.
        if (WTERMSIG(status) == SIGXCPU ||
            (WTERMSIG(status) == SIGKILL && cpuSeconds >= 0.99 * std::ceil(limits.cpuSeconds)))
            return "ran out of CPU time (its limit is " + seconds + " s a page)";
        if (WTERMSIG(status) == SIGKILL)
            return "was killed";
        return "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    }
    return "ended";
}

bool closesRequest(PageMessageKind kind) {
    return kind == PageMessageKind::laidOut || kind == PageMessageKind::pictureSet ||
           kind == PageMessageKind::tilesDone;
}

// An answer read whole, decoded off the main thread; nothing for one out of its bounds.
std::optional<PageAnswer> decodeAnswer(const PageMessage& message, PageTileRing* ring) {
    PageAnswer answer{message.kind, message.serial, {}, {}, {}, {}, {}};
    switch (message.kind) {
    case PageMessageKind::laidOut:
        if (auto layout = decodePage<PageLayout>(message.payload))
            answer.layout = std::make_shared<const PageLayout>(std::move(*layout));
        return answer.layout ? std::optional(std::move(answer)) : std::nullopt;
    case PageMessageKind::pictureSet:
        answer.pictureSet = decodePage<PagePictureSet>(message.payload);
        return answer.pictureSet ? std::optional(std::move(answer)) : std::nullopt;
    case PageMessageKind::tile:
        answer.tile = message.tile;
        break;
    case PageMessageKind::sharedTile:
        answer.kind = PageMessageKind::tile;
        answer.tile = ring ? ring->tileOf(message.payload) : nullptr;
        break;
    case PageMessageKind::tilesDone:
        answer.tilesDone = decodePage<PageTilesDone>(message.payload);
        return answer.tilesDone ? std::optional(std::move(answer)) : std::nullopt;
    case PageMessageKind::log:
        answer.log = decodePage<PageLog>(message.payload);
        return answer.log ? std::optional(std::move(answer)) : std::nullopt;
    default:
        return std::nullopt;
    }
    if (!answer.tile)
        return std::nullopt;
    return answer;
}

std::size_t untakenBytes(const PageAnswer& answer, const PageFrame& frame) {
    return answer.tile && answer.tile->image ? std::size_t(answer.tile->image->pixelWidth()) * answer.tile->image->pixelHeight() * 4
                                             : static_cast<std::size_t>(frame.length);
}

} // namespace

struct PageProcess::Shared {
    ~Shared() {
        if (fd >= 0)
            ::close(fd);
        if (pidfd >= 0)
            ::close(pidfd);
    }

    std::mutex mutex;
    // Set once, by the reader thread, when it has started the helper; -1 until then and when the
    // helper could not start. The pidfd is closed only with this object: its number never names
    // another process or descriptor while anyone may signal through it.
    pid_t pid = -1;
    int pidfd = -1;
    int fd = -1;
    std::condition_variable changed;
    std::deque<PageMessage> outbox;
    // Bytes of the outbox's first message already sent (by the main thread, as far as the socket
    // took it), and whether a thread is sending one now.
    std::size_t frontSent = 0;
    bool writing = false;
    // Answers not yet taken in, with what each holds.
    std::deque<std::pair<PageAnswer, std::size_t>> inbox;
    std::size_t inboxBytes = 0;
    PageAnswerBook book;
    bool closing = false;
    bool exited = false;
    bool deliveryPosted = false;
    std::string why;
    // Requests the helper has not answered yet, as the reader sees its answers come (not as the
    // main loop takes them in), so a wait for the helpers to be idle needs no turn of the loop.
    int inFlight = 0;
    // A page's helper, not the warm one: its threads count in running(), and it is heard.
    bool taken = false;
    int threadsLeft = 2;

    // Under mutex; answers whether the thread counted in running().
    bool threadEnded() {
        --threadsLeft;
        return taken;
    }

    // The reader thread's last words: the helper has ended (or never started) and is reaped.
    void finish(std::string ending, const std::shared_ptr<Shared>& self) {
        bool heard = false, counted = false;
        {
            std::lock_guard lock(mutex);
            exited = true;
            why = std::move(ending);
            answeredAll();
            heard = taken && !closing;
            counted = threadEnded();
        }
        // After `exited`: a page lists its helper only before.
        if (pid > 0) {
            std::lock_guard lock(helpersMutex());
            helperPids().erase(pid);
        }
        changed.notify_all();
        // A page closed hears nothing more: nothing is posted to a main loop that may be going
        // away with the program.
        if (heard)
            postDelivery(self);
        if (counted)
            --gRunning;
    }

    // Under mutex.
    void answeredOne() {
        if (inFlight > 0 && --inFlight == 0)
            --gWorking;
    }
    void answeredAll() {
        if (inFlight > 0)
            --gWorking;
        inFlight = 0;
    }

    // Reads the helper's answers until it ends, breaks its word or the page closes: why the
    // program ended it, or "" when it ended or closed the connection itself.
    std::string readAnswers(int socket, PageTileRing* ring, const PageLimits& limits, const std::shared_ptr<Shared>& self);
    // Hands an answer to the main loop; answers false when the page has closed.
    bool take(PageAnswer answer, const PageFrame& frame, const std::shared_ptr<Shared>& self);

    // Main thread only.
    Answered answered;
    Ended ended;
    std::uint64_t lastSerial = 0;
    std::set<std::uint64_t> open;
    bool exitTold = false;
    bool holdsActivity = false;
    std::shared_ptr<Timer> spareTimer; // starts the next page's helper unless a paint did

    void prepareSpare() {
        if (!spareTimer)
            return;
        spareTimer->invalidate();
        spareTimer.reset();
        RunLoop::main().post([] { prepare(); });
    }

    void updateActivity() {
        const bool wanted = !open.empty() && !exitTold;
        if (wanted && !holdsActivity)
            BackgroundActivity::retain();
        else if (!wanted && holdsActivity)
            BackgroundActivity::release();
        holdsActivity = wanted;
    }
};

bool PageProcess::Shared::take(PageAnswer answer, const PageFrame& frame, const std::shared_ptr<Shared>& self) {
    std::unique_lock lock(mutex);
    if (closesRequest(frame.kind))
        answeredOne();
    if (closing)
        return false;
    // The warm helper's lines wait for the page that takes it; so does its reader, while the main
    // loop has more than enough of its answers to take in.
    const std::size_t bytes = untakenBytes(answer, frame);
    inboxBytes += bytes;
    inbox.emplace_back(std::move(answer), bytes);
    const bool post = taken && !std::exchange(deliveryPosted, true);
    lock.unlock();
    changed.notify_all();
    if (post)
        postDelivery(self);
    return true;
}

std::string PageProcess::Shared::readAnswers(int socket, PageTileRing* ring, const PageLimits& limits,
                                             const std::shared_ptr<Shared>& self) {
    bool greeted = false;
    for (;;) {
        double deadline = 0;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                return closing || (inboxBytes < kMaxUntakenBytes && inbox.size() < kMaxUntakenAnswers);
            });
            if (closing)
                return {};
            deadline = book.oldestOpen().value_or(0);
        }
        // Woken at least once a second, so a request sent meanwhile is timed too.
        const double left = deadline > 0 ? deadline + limits.answerSeconds - steadyNow() : 1;
        if (deadline > 0 && left <= 0)
            return "answered nothing for " + std::to_string(static_cast<long>(limits.answerSeconds)) + " s";
        pollfd readable{socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(std::clamp(left, 0.001, 1.0) * 1000));
        if (ready < 0 && errno != EINTR)
            return {};
        if (ready <= 0)
            continue;
        const auto frame = readPageFrame(socket);
        if (!frame)
            return {};
        if (frame->length > pageMessageLimit(frame->kind))
            return "said more than its message may hold";
        if (!greeted) {
            // Its first word says which messages it speaks.
            const auto hello = frame->kind == PageMessageKind::hello ? readPagePayload(socket, *frame) : std::nullopt;
            const auto version = hello ? decodePage<PageHello>(hello->payload) : std::nullopt;
            if (!version || version->version != kPageProtocolVersion)
                return "speaks another version of the page messages";
            greeted = true;
            continue;
        }
        PageAnswerBook::Verdict verdict;
        {
            std::lock_guard lock(mutex);
            verdict = book.admit(*frame);
        }
        switch (verdict) {
        case PageAnswerBook::Verdict::broken:
            return "answered what it was not asked";
        case PageAnswerBook::Verdict::skip:
            // A layout nobody takes: its request is closed, its payload never decoded.
            if (!skipPagePayload(socket, *frame))
                return {};
            if (!take(PageAnswer{PageMessageKind::laidOut, frame->serial, {}, {}, {}, {}, {}},
                      PageFrame{frame->kind, frame->serial, 0}, self))
                return {};
            continue;
        case PageAnswerBook::Verdict::read:
            break;
        }
        const auto message = readPagePayload(socket, *frame);
        if (!message)
            return {};
        auto answer = decodeAnswer(*message, ring);
        if (!answer)
            return "said what its messages may not";
        if (!take(std::move(*answer), *frame, self))
            return {};
    }
}

const std::vector<std::string>& PageProcess::kept() {
    // Fonts (fontconfig's configuration and caches, found through the home and the XDG folders)
    // and the locale, which picks the faces for a language; a sanitized build's runtime options.
    static const std::vector<std::string> names = {
        "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES",
        "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
        "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
#ifdef TUFTIN_SANITIZED
        "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS",
#endif
    };
    return names;
}

PageLimits PageProcess::limits() {
    return testLimits().value_or(kLimits);
}

void PageProcess::setLimitsForTesting(std::optional<PageLimits> limits) {
    testLimits() = limits;
    // The next page's helper gets them: the warm one has the old ones.
    if (auto warm = std::exchange(spare(), nullptr))
        end(warm);
}

std::string PageProcess::helperPath() {
    if (const char* set = std::getenv("TUFTIN_PAGE_HELPER"); set && *set)
        return set;
    if (std::string beside = besideThisProgram(); !beside.empty() && ::access(beside.c_str(), X_OK) == 0)
        return beside;
    return TUFTIN_PAGE_HELPER_BUILT;
}

std::shared_ptr<PageProcess::Shared>& PageProcess::spare() {
    static auto* spare = new std::shared_ptr<Shared>; // its threads may outlive the program's statics
    return *spare;
}

// Main thread only.
bool PageProcess::sparesGone() {
    const auto& warm = spare();
    if (!warm)
        return true;
    std::lock_guard lock(warm->mutex);
    if (warm->exited)
        return true;
    if (warm->pidfd < 0)
        return false; // still starting
    pollfd gone{warm->pidfd, POLLIN, 0};
    return ::poll(&gone, 1, 0) > 0;
}

void PageProcess::postDelivery(const std::shared_ptr<Shared>& shared) {
    RunLoop::main().post([weak = std::weak_ptr<Shared>(shared)] {
        if (auto alive = weak.lock())
            deliver(alive);
    });
}

void PageProcess::prepare() {
    if (sparesGone())
        spare() = launch();
}

std::shared_ptr<PageProcess::Shared> PageProcess::launch() {
    // No helper, nor any other process of this user, reads this program's memory or its
    // environment through /proc: the program is not dumpable.
    static const bool undumpable = [] {
        if (::prctl(PR_SET_DUMPABLE, 0) != 0)
            Log::warning(std::string("the program cannot keep its memory from other processes: ") + std::strerror(errno));
        return true;
    }();
    (void)undumpable;
    auto shared = std::make_shared<Shared>();
    // Its first word, before any page.
    shared->outbox.push_back(encodePage(PageHello{}));
    // The reader thread makes the tiles' memory, then starts the helper (spawning from this big
    // program holds the calling thread for milliseconds, which the main thread would lose from a
    // frame), all before a page takes it; it outlives the helper, which ends with it (the helper's
    // parent-death signal follows the thread that started it). Mapped first, so that a helper
    // ended early (its page closed at once) is reaped at once.
    std::thread([shared, launch = Launch::now()] {
        const int ringFile = clearOf(PageTileRing::createFile(), 4);
        const auto ring = PageTileRing::map(ringFile);
        bool closing = false;
        {
            std::lock_guard lock(shared->mutex);
            closing = shared->closing;
        }
        std::optional<Spawned> spawned;
        if (!closing)
            spawned = spawnHelper(launch, ring ? ringFile : -1);
        if (ringFile >= 0)
            ::close(ringFile);
        {
            std::lock_guard lock(shared->mutex);
            if (spawned) {
                shared->pid = spawned->pid;
                shared->pidfd = spawned->pidfd;
                shared->fd = spawned->fd;
                if (shared->taken && !shared->closing) {
                    std::lock_guard helpers(helpersMutex());
                    helperPids().insert(spawned->pid);
                }
            }
            closing = shared->closing;
        }
        shared->changed.notify_all();
        if (!spawned) {
            shared->finish(closing ? "ended" : "could not be started", shared);
            return;
        }
        std::string why;
        if (!closing)
            why = shared->readAnswers(spawned->fd, ring.get(), launch.limits, shared);
        // Ended, whatever it was doing: one that broke its word, or is left.
        signalHelper(spawned->pidfd, SIGKILL);
        double cpu = 0;
        const int status = reap(*spawned, cpu);
        shared->finish(why.empty() ? endingOf(status, cpu, launch.limits) : why, shared);
    }).detach();
    std::thread([shared] {
        for (;;) {
            std::unique_lock lock(shared->mutex);
            shared->changed.wait(lock, [&] {
                return shared->closing || shared->exited || (shared->fd >= 0 && !shared->outbox.empty());
            });
            if (shared->closing || shared->exited)
                break;
            PageMessage message = std::move(shared->outbox.front());
            shared->outbox.pop_front();
            const std::size_t from = std::exchange(shared->frontSent, 0);
            shared->writing = true;
            const int fd = shared->fd;
            lock.unlock();
            const bool written = writePageMessage(fd, message, from);
            lock.lock();
            shared->writing = false;
            if (!written)
                break;
        }
        bool counted = false;
        {
            std::lock_guard lock(shared->mutex);
            counted = shared->threadEnded();
        }
        if (counted)
            --gRunning;
    }).detach();
    return shared;
}

std::unique_ptr<PageProcess> PageProcess::start(Answered answered, Ended ended) {
    // A dead warm helper is let go here, outside its own lock: this may be its last owner.
    auto shared = sparesGone() ? launch() : std::exchange(spare(), nullptr);
    spare().reset();
    // The next page's helper is started once this page has painted (deliver) or after
    // kSpareDelaySeconds, whichever comes first: its warm-up takes a core for a few hundred
    // milliseconds, which on a small machine this page's first screen would wait for.
    shared->spareTimer = RunLoop::main().scheduleTimer(kSpareDelaySeconds, Timer::Repeats::No, [](Timer&) { prepare(); });
    shared->answered = std::move(answered);
    shared->ended = std::move(ended);
    bool heard = false;
    {
        std::lock_guard lock(shared->mutex);
        shared->taken = true;
        gRunning += shared->threadsLeft;
        // What it said while warm (its log) and a helper that ended before it was taken (one that
        // could not start) are told like any other.
        heard = shared->exited || !shared->inbox.empty();
        shared->deliveryPosted = heard;
        // One still starting is listed by its reader thread.
        if (!shared->exited && shared->pid > 0) {
            std::lock_guard helpers(helpersMutex());
            helperPids().insert(shared->pid);
        }
    }
    if (heard)
        postDelivery(shared);
    return std::unique_ptr<PageProcess>(new PageProcess(std::move(shared)));
}

PageProcess::PageProcess(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

void PageProcess::end(const std::shared_ptr<Shared>& shared) {
    int pidfd = -1, fd = -1;
    {
        std::lock_guard lock(shared->mutex);
        shared->closing = true;
        shared->outbox.clear();
        shared->inbox.clear();
        shared->inboxBytes = 0;
        shared->answeredAll();
        pidfd = shared->pidfd;
        fd = shared->fd;
    }
    shared->changed.notify_all();
    // Through its handle, which names this helper also once it is reaped. One still starting is
    // ended by its reader thread once started.
    signalHelper(pidfd, SIGKILL);
    if (fd >= 0)
        ::shutdown(fd, SHUT_WR);
}

PageProcess::~PageProcess() {
    end(shared_);
    shared_->answered = nullptr;
    shared_->ended = nullptr;
    // The next page comes now, if any does: its helper need not wait for this one to paint.
    shared_->prepareSpare();
    shared_->open.clear();
    shared_->updateActivity();
}

std::uint64_t PageProcess::send(PageMessage message) {
    const bool answered = message.kind == PageMessageKind::layout || message.kind == PageMessageKind::picture ||
                          message.kind == PageMessageKind::paint;
    message.serial = ++shared_->lastSerial;
    if (answered && !shared_->exitTold) {
        shared_->open.insert(message.serial);
        shared_->updateActivity();
    }
    int now = -1;
    {
        std::lock_guard lock(shared_->mutex);
        if (answered && !shared_->exited) {
            shared_->book.asked(message.kind, message.serial, steadyNow());
            if (shared_->inFlight++ == 0)
                ++gWorking;
        }
        // With nothing queued before it, the message goes now, as far as the socket takes it
        // without waiting (mostly all of it): the helper starts on it without the writer thread's
        // wake-up first. The writer sends the rest.
        if (shared_->fd >= 0 && shared_->outbox.empty() && !shared_->writing && !shared_->closing && !shared_->exited) {
            shared_->writing = true;
            now = shared_->fd;
        } else {
            shared_->outbox.push_back(std::move(message));
        }
    }
    if (now >= 0) {
        // A broken connection is left to the reader, which reads to its end.
        const auto sent = writePageMessageNow(now, message);
        std::lock_guard lock(shared_->mutex);
        shared_->writing = false;
        if (sent && *sent < pageMessageBytes(message)) {
            shared_->frontSent = *sent;
            shared_->outbox.push_front(std::move(message));
        }
    }
    shared_->changed.notify_all();
    return shared_->lastSerial;
}

void PageProcess::deliver(const std::shared_ptr<Shared>& shared) {
    std::vector<PageAnswer> got;
    bool exited = false, more = false;
    std::string why;
    {
        // A turn takes in a few answers; the rest come on the next, so the main loop goes on.
        std::lock_guard lock(shared->mutex);
        while (!shared->inbox.empty() && got.size() < kAnswersATurn) {
            got.push_back(std::move(shared->inbox.front().first));
            shared->inboxBytes -= shared->inbox.front().second;
            shared->inbox.pop_front();
        }
        more = !shared->inbox.empty();
        shared->deliveryPosted = more;
        exited = shared->exited && !shared->exitTold && !more;
        why = shared->why;
    }
    shared->changed.notify_all(); // a reader waiting for room
    if (more)
        postDelivery(shared);
    for (auto& answer : got) {
        if (closesRequest(answer.kind))
            shared->open.erase(answer.serial);
        if (answer.kind == PageMessageKind::tilesDone)
            shared->prepareSpare();
        // A handler may close the page, and this object with it.
        if (auto handler = shared->answered)
            handler(answer);
    }
    if (exited && !shared->exitTold) {
        shared->exitTold = true;
        shared->open.clear();
        if (auto handler = shared->ended)
            handler(why);
    }
    shared->updateActivity();
}

bool PageProcess::waitUntilAnswered(std::uint64_t serial, double seconds) {
    const auto shared = shared_; // a handler may destroy this object
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        deliver(shared);
        if (shared->open.empty() || *shared->open.begin() > serial)
            return true;
        if (shared->exitTold || !shared->answered)
            return false;
        std::unique_lock lock(shared->mutex);
        if (!shared->changed.wait_until(lock, end, [&] { return !shared->inbox.empty() || shared->exited; }))
            return false;
    }
}

bool PageProcess::busy() const {
    return !shared_->open.empty();
}

bool PageProcess::ended() const {
    return shared_->exitTold;
}

std::vector<pid_t> PageProcess::helpers() {
    std::lock_guard lock(helpersMutex());
    return {helperPids().begin(), helperPids().end()};
}

int PageProcess::working() {
    return gWorking.load();
}

int PageProcess::running() {
    return gRunning.load();
}

} // namespace platform
