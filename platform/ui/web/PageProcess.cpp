#include "platform/ui/web/PageProcess.h"

#include "platform/ui/web/PageTileRing.h"

#include "platform/core/Log.h"
#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;


namespace platform {

namespace {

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

struct Spawned {
    pid_t pid = -1;
    int fd = -1;
};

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

    static Launch now() {
        Launch launch{PageProcess::helperPath(), {}};
        for (char** variable = environ; variable && *variable; ++variable)
            launch.environment.emplace_back(*variable);
        return launch;
    }
};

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
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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
    return Spawned{pid, fds[0]};
}

// Whether a helper has ended, its reader thread not yet having seen it: left to be reaped there.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

std::string endingOf(int status) {
    if (status == -1)
        return "ended";
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case 0:
            return "ended";
        case 3:
            return "ran out of memory (its limit is 1 GiB)";
        default:
            return "failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        }
    }
    if (WIFSIGNALED(status)) {
        switch (WTERMSIG(status)) {
        case SIGXCPU:
            return "ran out of CPU time (its limit is 10 s a request)";
        case SIGKILL:
            return "was killed";
        default:
            return "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
        }
    }
    return "ended";
}

bool isAnswer(PageMessageKind kind) {
    return kind == PageMessageKind::laidOut || kind == PageMessageKind::pictureSet ||
           kind == PageMessageKind::tilesDone;
}

} // namespace

struct PageProcess::Shared {
    ~Shared() {
        if (fd >= 0)
            ::close(fd);
    }

    std::mutex mutex;
    // Set once, by the reader thread, when it has started the helper; -1 until then and when the
    // helper could not start.
    pid_t pid = -1;
    int fd = -1;
    std::condition_variable changed;
    std::deque<PageMessage> outbox;
    // Bytes of the outbox's first message already sent (by the main thread, as far as the socket
    // took it), and whether a thread is sending one now.
    std::size_t frontSent = 0;
    bool writing = false;
    std::deque<PageMessage> inbox;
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
    return warm->exited || (warm->pid > 0 && hasEnded(warm->pid));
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
    auto shared = std::make_shared<Shared>();
    // The reader thread makes the tiles' memory and faults it in, then starts the helper
    // (spawning from this big program holds the calling thread for milliseconds, which the main
    // thread would lose from a frame), all before a page takes it; it outlives the helper, which
    // ends with it (the helper's parent-death signal follows the thread that started it). Mapped
    // first, so that a helper ended early (its page closed at once) is reaped at once.
    std::thread([shared, launch = Launch::now()] {
        const int ringFile = clearOf(PageTileRing::createFile(), 4);
        const auto ring = PageTileRing::map(ringFile, PageTileRing::Side::program);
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
        if (closing)
            ::kill(spawned->pid, SIGKILL);
        for (;;) {
            auto message = readPageMessage(spawned->fd, PageBounds::kMaxPayload);
            if (!message)
                break;
            if (message->kind == PageMessageKind::sharedTile) {
                message->kind = PageMessageKind::tile;
                if (ring)
                    message->tile = ring->tileOf(message->payload);
            }
            // A tile is made into a picture as it is read, off the main thread; one out of bounds
            // is dropped.
            if (message->kind == PageMessageKind::tile)
                message->payload.clear();
            std::unique_lock lock(shared->mutex);
            if (isAnswer(message->kind))
                shared->answeredOne();
            // Read on to the end, so the helper never blocks on a full socket; what the warm
            // helper says before a page takes it is not heard.
            if (shared->closing || !shared->taken)
                continue;
            shared->inbox.push_back(std::move(*message));
            const bool post = !std::exchange(shared->deliveryPosted, true);
            lock.unlock();
            shared->changed.notify_all();
            if (post)
                postDelivery(shared);
        }
        // A helper that broke its word (a message past its bounds) is ended too.
        ::kill(spawned->pid, SIGKILL);
        // Polled, not waited for: where the program ignores SIGCHLD (as a desktop opener's
        // spawning may set it) the system reaps the helper, and a blocking wait would last until
        // every child of the program had ended.
        int status = -1;
        for (int tries = 0; tries < 10'000; ++tries) {
            const pid_t done = ::waitpid(spawned->pid, &status, WNOHANG);
            if (done == spawned->pid || (done < 0 && errno != EINTR))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        shared->finish(endingOf(status), shared);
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
    bool exited = false;
    {
        std::lock_guard lock(shared->mutex);
        shared->taken = true;
        gRunning += shared->threadsLeft;
        exited = shared->exited;
        // One still starting is listed by its reader thread.
        if (!exited && shared->pid > 0) {
            std::lock_guard helpers(helpersMutex());
            helperPids().insert(shared->pid);
        }
    }
    // A helper that ended before it was taken (one that could not start) is told like any other.
    if (exited)
        postDelivery(shared);
    return std::unique_ptr<PageProcess>(new PageProcess(std::move(shared)));
}

PageProcess::PageProcess(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

PageProcess::~PageProcess() {
    pid_t pid = -1;
    int fd = -1;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closing = true;
        shared_->outbox.clear();
        shared_->inbox.clear();
        shared_->answeredAll();
        pid = shared_->pid;
        fd = shared_->fd;
    }
    shared_->changed.notify_all();
    // One still starting is ended by its reader thread once started.
    if (pid > 0)
        ::kill(pid, SIGKILL);
    if (fd >= 0)
        ::shutdown(fd, SHUT_WR);
    shared_->answered = nullptr;
    shared_->ended = nullptr;
    // The next page comes now, if any does: its helper need not wait for this one to paint.
    shared_->prepareSpare();
    shared_->open.clear();
    shared_->updateActivity();
}

std::uint64_t PageProcess::send(PageMessageKind kind, std::string payload, bool answered,
                                std::shared_ptr<const std::string> body) {
    const std::uint64_t serial = ++shared_->lastSerial;
    if (answered && !shared_->exitTold) {
        shared_->open.insert(serial);
        shared_->updateActivity();
    }
    PageMessage message{kind, serial, std::move(payload), std::move(body), nullptr};
    int now = -1;
    {
        std::lock_guard lock(shared_->mutex);
        if (answered && !shared_->exited && shared_->inFlight++ == 0)
            ++gWorking;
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
            shared_->outbox.push_front(std::move(message));
            shared_->frontSent = *sent;
        }
    }
    shared_->changed.notify_all();
    return serial;
}

void PageProcess::deliver(const std::shared_ptr<Shared>& shared) {
    std::deque<PageMessage> got;
    bool exited = false;
    std::string why;
    {
        std::lock_guard lock(shared->mutex);
        got.swap(shared->inbox);
        shared->deliveryPosted = false;
        exited = shared->exited && !shared->exitTold;
        why = shared->why;
    }
    for (auto& message : got) {
        if (isAnswer(message.kind))
            shared->open.erase(message.serial);
        if (message.kind == PageMessageKind::tilesDone)
            shared->prepareSpare();
        // A handler may close the page, and this object with it.
        if (auto handler = shared->answered)
            handler(message);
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
