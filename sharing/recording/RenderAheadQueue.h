#pragma once

// RenderAheadQueue: a conversion's pictures rendered in order on a thread of their own, at most
// `depth` ahead of the encoder that takes them, so composing a frame and encoding the one before
// overlap. The bound keeps memory flat and stops the work soon after the encoder stops taking.
//
//   RenderAheadQueue ahead(frames.size(), 4, [&](std::size_t i) { return composer.videoPicture(frames[i], …);
//   }); while (auto picture = ahead.take())
//       encode(*picture);
//
// The thread starts with the queue and runs at the priority of the thread that made it (a
// conversion's is low on purpose); where no thread can be started, take() renders in place. `render` runs
// only on that thread, once per index in order, and must not throw. The queue is made, taken from and
// destroyed by one thread; destroying it stops the rendering after the picture in hand and waits for the
// thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
class Image;
}

class RenderAheadQueue {
public:
    using Render = std::function<std::shared_ptr<platform::Image>(std::size_t index)>;

    RenderAheadQueue(std::size_t count, std::size_t depth, Render render);
    ~RenderAheadQueue();
    RenderAheadQueue(const RenderAheadQueue&) = delete;
    RenderAheadQueue& operator=(const RenderAheadQueue&) = delete;

    // The next index's picture (null when it could not be rendered), waiting while the thread is
    // behind; nullopt once all `count` were taken.
    std::optional<std::shared_ptr<platform::Image>> take();

private:
    void run(int niceness);

    const std::size_t count_;
    const std::size_t depth_;
    Render render_;
    std::size_t taken_ = 0; // the taking thread's own

    std::mutex mutex_; // guards ready_ and stopping_
    std::condition_variable changed_;
    std::deque<std::shared_ptr<platform::Image>> ready_;
    bool stopping_ = false;
    std::thread thread_; // last: started once everything above is made
};
