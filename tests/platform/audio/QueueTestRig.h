#pragma once

// Helpers for the audio-queue tests: a thread-safe log of what callbacks and listeners saw, with
// the clock's host time, and queues that fill their buffers with a known signal.

#include "platform/audio/AudioQueue.h"
#include "platform/foundation/time/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audiotest {

using namespace platform;

struct Event {
    std::string what; // "buffer", "running", "stopped"
    std::uint64_t hostTime = 0;
    std::uint32_t frames = 0;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << e.what << "@" << e.hostTime << "/" << e.frames;
}

class EventLog {
public:
    void add(Event e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
    }
    std::vector<Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::size_t count(const std::string& what) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const Event& e : events_)
            n += e.what == what;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

inline std::uint32_t isRunning(const AudioQueue& queue) {
    std::uint32_t running = 0;
    std::uint32_t size = sizeof running;
    EXPECT_EQ(queue.getProperty(kAudioQueuePropertyIsRunning, &running, size), kAudioNoError);
    return running;
}

// Logs "running" or "stopped" (the property read inside the listener) at the clock's time.
inline void logRunningState(AudioQueue& queue, EventLog& log) {
    ASSERT_EQ(queue.addPropertyListener(kAudioQueuePropertyIsRunning,
                                        [&log](AudioQueue& q, AudioQueuePropertyId) {
                                            log.add({isRunning(q) ? "running" : "stopped", Clock::shared().hostTime()});
                                        }),
              kAudioNoError);
}

// An output or input queue whose callback logs each buffer and then does what `onBuffer` says
// (re-enqueue by default). Output buffers hold 16-bit samples from `signal`, consecutively.
struct Rig {
    std::shared_ptr<AudioQueue> queue;
    std::vector<AudioQueueBuffer*> buffers;
    EventLog log;
    std::vector<std::int16_t> signal;    // output: what is played, looped
    std::size_t signalPos = 0;           // touched by the callback thread only (and before start)
    std::vector<std::int16_t> recorded;  // input: what came in (16-bit mono queues)
    std::vector<AudioTimeStamp> stamps;   // input: each buffer's start
    std::function<bool(AudioQueue&, AudioQueueBuffer*)> onBuffer; // true: enqueue again

    // Allocates and enqueues the buffers (filled from the signal for output).
    void allocate(int count, std::uint32_t bytes, bool filled) {
        for (int i = 0; i < count; ++i) {
            AudioQueueBuffer* b = nullptr;
            EXPECT_EQ(queue->allocateBuffer(bytes, b), kAudioNoError);
            if (filled)
                fill(b);
            EXPECT_EQ(queue->enqueueBuffer(b), kAudioNoError);
            buffers.push_back(b);
        }
    }

    void fill(AudioQueueBuffer* b) {
        auto* out = static_cast<std::int16_t*>(b->audioData);
        const std::uint32_t n = b->audioDataBytesCapacity / 2;
        for (std::uint32_t i = 0; i < n; ++i)
            out[i] = signal.empty() ? std::int16_t(1000) : signal[signalPos++ % signal.size()];
        b->audioDataByteSize = n * 2;
    }
};

inline std::unique_ptr<Rig> makeOutputRig(const AudioStreamFormat& format, int buffers, std::uint32_t bytes,
                                          std::vector<std::int16_t> signal = {}) {
    auto rig = std::make_unique<Rig>();
    rig->signal = std::move(signal);
    Rig* r = rig.get();
    EXPECT_EQ(AudioQueue::newOutput(
                  format,
                  [r](AudioQueue& q, AudioQueueBuffer* b) {
                      r->log.add({"buffer", Clock::shared().hostTime(), b->audioDataByteSize / 2});
                      if (r->onBuffer && !r->onBuffer(q, b))
                          return;
                      r->fill(b);
                      q.enqueueBuffer(b);
                  },
                  rig->queue),
              kAudioNoError);
    rig->allocate(buffers, bytes, true);
    return rig;
}

inline std::unique_ptr<Rig> makeInputRig(const AudioStreamFormat& format, int buffers, std::uint32_t bytes) {
    auto rig = std::make_unique<Rig>();
    Rig* r = rig.get();
    EXPECT_EQ(AudioQueue::newInput(
                  format,
                  [r](AudioQueue& q, AudioQueueBuffer* b, const AudioTimeStamp& stamp, std::uint32_t packets,
                      const AudioStreamPacketDescription*) {
                      r->log.add({"buffer", Clock::shared().hostTime(), packets});
                      r->stamps.push_back(stamp);
                      const auto* in = static_cast<const std::int16_t*>(b->audioData);
                      r->recorded.insert(r->recorded.end(), in, in + b->audioDataByteSize / 2);
                      if (r->onBuffer && !r->onBuffer(q, b))
                          return;
                      q.enqueueBuffer(b);
                  },
                  rig->queue),
              kAudioNoError);
    rig->allocate(buffers, bytes, false);
    return rig;
}

} // namespace audiotest
