/*
 * A worker thread renders pictures in index order into a deque, and the owning thread takes them
 * from its front. Both directions share one mutex and one condition variable: the worker sleeps
 * while the deque is full, take() sleeps while it is empty, and each wakes the other after
 * changing it.
 */
#include "sharing/recording/RenderAheadQueue.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

id_t currentThreadId() {
    return static_cast<id_t>(::syscall(SYS_gettid));
}

} // namespace

RenderAheadQueue::RenderAheadQueue(std::size_t count, std::size_t depth, Render render)
    : count_(count), depth_(depth > 0 ? depth : 1), render_(std::move(render)) {
    // -1 is a legal niceness, so only errno tells a failed call; it is cleared first, and a
    // failure falls back to 0.
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, currentThreadId());
    try {
        thread_ = std::thread([this, niceness = errno == 0 ? niceness : 0] { run(niceness); });
    } catch (const std::system_error&) {
        // No thread to be had: take() renders each picture itself.
    }
}

RenderAheadQueue::~RenderAheadQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void RenderAheadQueue::run(int niceness) {
    // Threads take their creator's priority on Linux; said outright, it holds wherever they start.
    ::setpriority(PRIO_PROCESS, currentThreadId(), niceness);
    for (std::size_t index = 0; index < count_; ++index) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || ready_.size() < depth_; });
            if (stopping_)
                return;
        }
        // Rendered outside the lock, so take() can collect earlier pictures meanwhile. With depth
        // 4 and 3 ready, this is the fourth and last before the next wait.
        auto picture = render_(index);
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(std::move(picture));
        }
        changed_.notify_all();
    }
}

std::optional<std::shared_ptr<platform::Image>> RenderAheadQueue::take() {
    // Without this check a call after the last picture would wait for a push that never comes.
    if (taken_ == count_)
        return std::nullopt;
    if (!thread_.joinable())
        return render_(taken_++);
    std::shared_ptr<platform::Image> picture;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty(); });
        picture = std::move(ready_.front());
        ready_.pop_front();
    }
    changed_.notify_all();
    ++taken_;
    return picture;
}
