#pragma once

// HeldProcesses: processes a test keeps stopped (SIGSTOP) while it acts, so they can neither
// answer nor end by themselves: a thread of the test that waits on them waits for ever, and one
// that ends only when it is killed. Should the test's own thread wait on them, a watchdog lets
// them go on (SIGCONT) after `seconds` of real time, so the test ends, and continued() says so:
// the bound is far from anything that does not wait, however busy the machine. Tests only; the
// processes are let go on release() and at the latest with this object.
//
//   HeldProcesses held(PageProcess::helpers(), 30);
//   ASSERT_TRUE(held.stopped());
//   web->stopLoading();
//   EXPECT_FALSE(held.continued()) << "the main thread waited for the page";

#include "platform/testing/ProcessStat.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/types.h>

namespace platform::testing {

class HeldProcesses {
public:
    HeldProcesses(std::vector<pid_t> pids, double seconds) : pids_(std::move(pids)) {
        for (const pid_t pid : pids_)
            ::kill(pid, SIGSTOP);
        watchdog_ = std::thread([this, seconds] {
            std::unique_lock lock(mutex_);
            if (released_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; }))
                return;
            continued_ = true;
            resume();
        });
    }
    ~HeldProcesses() { release(); }
    HeldProcesses(const HeldProcesses&) = delete;
    HeldProcesses& operator=(const HeldProcesses&) = delete;

    // Waits until each process is stopped, or gone; false when one still runs after a minute.
    bool stopped() const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (;;) {
            bool all = true;
            for (const pid_t pid : pids_)
                all = all && !running(pid);
            if (all || std::chrono::steady_clock::now() > end)
                return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Whether the watchdog had to let them go on.
    bool continued() const { return continued_; }
    void release() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
        if (watchdog_.joinable())
            watchdog_.join();
        resume();
    }

private:
    void resume() const {
        for (const pid_t pid : pids_)
            ::kill(pid, SIGCONT);
    }
    // Running, or about to: neither stopped nor ended.
    static bool running(pid_t pid) {
        const auto stat = processStat(pid);
        return stat && std::string("TtZX").find(stat->state) == std::string::npos;
    }

    std::vector<pid_t> pids_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::atomic<bool> continued_{false};
    std::thread watchdog_;
};

} // namespace platform::testing
