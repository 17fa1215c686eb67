#pragma once

// AQRecordToBuffer: records 16-bit mono samples from the microphone into one buffer of a fixed
// capacity, from an exact host time, on an input queue of its own with three 0.1 s buffers. When
// the buffer is full it stops the queue and tells its delegate on the main run loop.
//
// Threads: Start, Stop and the destructor come from the main thread; the input callback runs on
// the queue's thread and never waits for the main thread. Once the delegate has heard that the
// buffer is full, the samples no longer change and may be read from any thread.

#include "platform/audio/AudioQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class AQRecordToBufferDelegate {
public:
    virtual ~AQRecordToBufferDelegate() = default;
    // The buffer is full and the queue stopped; on the main thread. Answers false when not
    // implemented.
    virtual bool recorderBufferFull() { return false; }
};

class AQRecordToBuffer {
public:
    static constexpr int kBufferCount = 3;

    // A buffer of `capacity` samples at `rate` Hz; nothing written, not running.
    AQRecordToBuffer(int capacity, int rate);
    // Disposes the queue.
    ~AQRecordToBuffer();
    AQRecordToBuffer(const AQRecordToBuffer&) = delete;
    AQRecordToBuffer& operator=(const AQRecordToBuffer&) = delete;

    // Frames in each queue buffer: 0.1 s of the rate, a single-precision constant times the rate
    // in double, rounded up (4,411 at 44,100 Hz).
    static int BufferFramesForRate(int rate);

    // Starts recording from startTime's host time (now without one), from an empty buffer. A queue
    // that cannot be made or started is printed ("Error: %s (%s)\n") and nothing is recorded.
    void Start(std::optional<platform::AudioTimeStamp> startTime);

    // Stops the queue at once and disposes it. Throws CAXException when the stop fails.
    void Stop();

    // The queue's callback: appends what fits of the buffer's samples; when they did not all fit,
    // stops (a failure is printed here, so nothing leaves the audio thread) and tells the delegate.
    void InputCallback(platform::AudioQueue& queue, platform::AudioQueueBuffer* buffer,
                       std::uint32_t packets);

    // Not retained.
    void setDelegate(std::weak_ptr<AQRecordToBufferDelegate> delegate);

    const std::int16_t* buffer() const { return buffer_.data(); }
    int written() const { return written_; }
    int capacity() const { return capacity_; }
    int rate() const { return rate_; }
    bool isRunning() const { return running_; }
    // When Start last ran (Clock seconds since 2001), and when the queue reported running.
    double startTime() const { return startTime_; }
    double queueStartDate() const { return queueStartDate_; }
    const std::shared_ptr<platform::AudioQueue>& queue() const { return queue_; }

private:
    void startQueue(std::optional<platform::AudioTimeStamp> startTime);
    void disposeQueue();

    std::vector<std::int16_t> buffer_;
    std::atomic<int> written_{0};
    const int capacity_;
    std::mutex delegateMutex_; // guards delegate_ (set on the main thread, read by the callback)
    std::weak_ptr<AQRecordToBufferDelegate> delegate_;
    std::atomic<double> startTime_{0};
    std::atomic<double> queueStartDate_{0};
    std::shared_ptr<platform::AudioQueue> queue_;
    platform::AudioQueueBuffer* buffers_[kBufferCount] = {};
    platform::AudioStreamFormat format_;
    std::atomic<bool> running_{false};
    const int rate_;
};
