#pragma once

// AQPlayerFromBuffer: plays a block of 16-bit mono samples once on an output queue of its own
// (3 buffers of 32,768 bytes), at once or from an exact host time, and tells its delegate on the
// main run loop when playback ends. The toy sound player plays its codes this way.
//
// Threads: Play and Dispose come from the main thread; the output callback and the running-state
// listener run on the queue's thread. Disposing (also done by the destructor) waits for a
// callback that is running, so it must not be done holding a lock that callback takes.

#include "platform/audio/AudioQueue.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class AQPlayerFromBuffer;

class AQPlayerFromBufferDelegate {
public:
    virtual ~AQPlayerFromBufferDelegate() = default;
    // Playback of `player` ended, on the main thread. finished: it played to the end of its data;
    // false when its queue was stopped otherwise. player is null when it was deleted before the
    // report arrived. Answers false when not implemented.
    virtual bool aqPlayerDidFinish(const std::shared_ptr<AQPlayerFromBuffer>& player, bool finished) {
        (void)player;
        (void)finished;
        return false;
    }
};

class AQPlayerFromBuffer : public platform::Object {
public:
    static constexpr std::uint32_t kPacketsPerBuffer = 16384;
    static constexpr std::uint32_t kBufferBytes = kPacketsPerBuffer * 2;
    static constexpr int kBufferCount = 3;

    // The delegate is not retained.
    explicit AQPlayerFromBuffer(std::weak_ptr<AQPlayerFromBufferDelegate> delegate);
    ~AQPlayerFromBuffer() override;

    // Plays `data` (16-bit native-endian mono samples) at `rate` Hz from startTime's host time,
    // or now without one. Throws CAXException when the queue cannot be built; answers the
    // status of the start (0 when it started).
    platform::OSStatus Play(platform::Data data, int rate, std::optional<platform::AudioTimeStamp> startTime);

    // Disposes the queue at once (no end is reported) and releases the data.
    void Dispose();

    // Whether the queue runs, as it last reported (set from Play until the queue stops).
    bool IsRunning() const { return running_; }
    bool IsDone() const { return done_; }

private:
    void BuildOutputQueue();
    void OutputCallback(platform::AudioQueue& queue, platform::AudioQueueBuffer* buffer);
    void IsRunningListener(platform::AudioQueue& queue);

    platform::Data data_;
    std::weak_ptr<AQPlayerFromBufferDelegate> delegate_;
    std::shared_ptr<platform::AudioQueue> queue_;
    platform::AudioQueueBuffer* buffers_[kBufferCount] = {};
    platform::AudioStreamFormat format_;
    bool queueReady_ = false;
    std::uint32_t packetsPerBuffer_ = 0;
    std::int64_t position_ = 0; // samples; only the queue's thread moves it once playing
    std::atomic<bool> running_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> finishedNormally_{false};
    bool loop_ = false; // nothing sets it: a code plays once
};
