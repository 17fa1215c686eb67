#include "app/StopSignals.h"

#include "platform/core/Log.h"
#include "platform/foundation/threads/RunLoop.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};
constexpr char kSignalled = 's';
constexpr char kWatchEnds = 'e';

std::atomic<int> receivedSignal{0};
// The pipe's writing end while a StopSignals lives, else -1.
std::atomic<int> wakeFd{-1};

// The signal's default action, now. Async-signal-safe.
[[noreturn]] void endNow(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void onStopSignal(int signal) {
    const int savedErrno = errno;
    // A second signal: the user does not wait for the orderly end.
    if (int none = 0; !receivedSignal.compare_exchange_strong(none, signal))
        endNow(signal);
    if (const int fd = wakeFd.load(); fd >= 0) {
        const char byte = kSignalled;
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

std::string nameOf(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "signal " + std::to_string(signal);
}

// Every run of the main loop from here returns after one task: a run nested in a task (a script
// waiting for background work) and the run around it alike.
void keepStoppingMainLoop() {
    platform::RunLoop::main().stop();
    platform::RunLoop::main().post(keepStoppingMainLoop);
}

} // namespace

struct StopSignals::Impl {
    int readFd = -1;
    int writeFd = -1;
    std::vector<int> handled;
    std::thread watcher;

    // The main loop is asked to stop once; a run that does not end within the grace time is ended.
    void watch() const {
        bool asked = false;
        for (;;) {
            pollfd wait{readFd, POLLIN, 0};
            // Real time: a headless run's manual clock stands still while it waits for work.
            const int ready = ::poll(&wait, 1, asked ? static_cast<int>(kGraceSeconds * 1000) : -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return;
            if (ready == 0)
                endNow(receivedSignal.load());
            char byte = 0;
            if (::read(readFd, &byte, 1) != 1)
                continue;
            if (byte == kWatchEnds)
                return;
            if (std::exchange(asked, true))
                continue;
            platform::RunLoop::main().post([signal = receivedSignal.load()] {
                platform::Log::info("stopping on " + nameOf(signal));
                keepStoppingMainLoop();
            });
        }
    }
};

StopSignals::StopSignals() : impl_(std::make_unique<Impl>()) {
    int fds[2];
    // Without the pipe the signals keep their default action: they end the run at once.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    impl_->readFd = fds[0];
    impl_->writeFd = fds[1];
    wakeFd.store(impl_->writeFd);
    impl_->watcher = std::thread([impl = impl_.get()] { impl->watch(); });
    for (const int signal : kStopSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        // Other threads' system calls go on: only the main loop is to stop.
        action.sa_flags = SA_RESTART;
        if (::sigaction(signal, &action, nullptr) == 0)
            impl_->handled.push_back(signal);
    }
}

StopSignals::~StopSignals() {
    for (const int signal : impl_->handled) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
    wakeFd.store(-1);
    if (impl_->watcher.joinable()) {
        const char byte = kWatchEnds;
        [[maybe_unused]] const auto written = ::write(impl_->writeFd, &byte, 1);
        impl_->watcher.join();
    }
    if (impl_->readFd >= 0)
        ::close(impl_->readFd);
    if (impl_->writeFd >= 0)
        ::close(impl_->writeFd);
}

int StopSignals::received() {
    return receivedSignal.load();
}

void StopSignals::endBySignal(int signal) {
    std::fflush(nullptr);
    endNow(signal);
}
