/*
 * Copies microphone samples from an input queue into a preallocated array until a queue buffer no
 * longer fits whole. Start drops the previous queue, rewinds the write position and builds a new
 * queue whose callback does the appending. The callback and the control calls share running_,
 * which decides whether a buffer is taken and handed back, and written_, which marks how much of
 * the array is filled. The callback itself ends the recording and posts the news to the main run
 * loop.
 */
#include "scene/audio/AQRecordToBuffer.h"

#include "scene/audio/CAXException.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using platform::AudioQueue;
using platform::AudioQueueBuffer;

// Both members clamp the parameter, since buffer_ is declared first and is built before capacity_
// has a value.
AQRecordToBuffer::AQRecordToBuffer(int capacity, int rate)
    : buffer_(std::size_t(std::max(capacity, 0)), 0), capacity_(std::max(capacity, 0)), rate_(rate) {}

// The queue's callbacks capture this, so the queue has to go before the members do.
AQRecordToBuffer::~AQRecordToBuffer() {
    disposeQueue();
}

int AQRecordToBuffer::BufferFramesForRate(int rate) {
    const float seconds = 0.1f;
    // 0.1f widened to double lies just above 0.1, so 44,100 Hz gives slightly more than 4,410 and
    // rounds up to 4,411.
    return int(std::ceil(double(rate) * double(seconds)));
}

void AQRecordToBuffer::setDelegate(std::weak_ptr<AQRecordToBufferDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

void AQRecordToBuffer::disposeQueue() {
    running_ = false;
    if (queue_)
        queue_->dispose();
    queue_.reset();
}

void AQRecordToBuffer::Start(std::optional<platform::AudioTimeStamp> startTime) {
    try {
        startQueue(startTime);
    } catch (const CAXException& e) {
        running_ = false;
        e.Print();
    } catch (...) {
        running_ = false;
        std::fprintf(stderr, "An unknown error occurred\n");
    }
}

void AQRecordToBuffer::startQueue(std::optional<platform::AudioTimeStamp> startTime) {
    disposeQueue();
    // Rewound only after the old queue is disposed, so that its callback does not move the new
    // recording's position.
    written_ = 0;
    format_ = platform::AudioStreamFormat::linearPcmInt(rate_, 1, 16);
    CAXException::ThrowIfError(
        AudioQueue::newInput(
            format_,
            [this](AudioQueue& queue, AudioQueueBuffer* buffer, const platform::AudioTimeStamp&,
                   std::uint32_t packets,
                   const platform::AudioStreamPacketDescription*) { InputCallback(queue, buffer, packets); },
            queue_),
        "AudioQueueNewInput failed");
    std::uint32_t size = sizeof format_;
    CAXException::ThrowIfError(
        queue_->getProperty(platform::kAudioQueuePropertyStreamDescription, &format_, size),
        "couldn't get queue's format");
    CAXException::ThrowIfError(
        queue_->addPropertyListener(platform::kAudioQueuePropertyIsRunning,
                                    [this](AudioQueue& queue, platform::AudioQueuePropertyId) {
                                        // The date is set only on a change to running; a stop
                                        // leaves the last start date readable.
                                        std::uint32_t isRunning = 0;
                                        std::uint32_t n = sizeof isRunning;
                                        if (queue.getProperty(platform::kAudioQueuePropertyIsRunning,
                                                              &isRunning, n) == 0 &&
                                            isRunning)
                                            queueStartDate_ = platform::Clock::shared().now();
                                    }),
        "adding property listener");
    // Sized from the format read back from the queue: 4,411 frames of 2 bytes make 8,822 bytes.
    const std::uint32_t bytes = std::uint32_t(BufferFramesForRate(rate_)) * format_.bytesPerFrame;
    for (AudioQueueBuffer*& buffer : buffers_) {
        CAXException::ThrowIfError(queue_->allocateBuffer(bytes, buffer), "AudioQueueAllocateBuffer failed");
        CAXException::ThrowIfError(queue_->enqueueBuffer(buffer), "AudioQueueEnqueueBuffer failed");
    }
    // Set before the queue starts, because InputCallback drops buffers while this is false.
    running_ = true;
    // An input queue has nothing to prime: it starts straight away.
    std::optional<std::uint64_t> hostTime;
    if (startTime)
        hostTime = startTime->hostTime;
    CAXException::ThrowIfError(queue_->start(hostTime), "AudioQueueStart failed");
    startTime_ = platform::Clock::shared().now();
}

void AQRecordToBuffer::Stop() {
    running_ = false;
    if (!queue_)
        return;
    CAXException::ThrowIfError(queue_->stop(true), "AudioQueueStop failed");
    queue_->dispose();
}

void AQRecordToBuffer::InputCallback(AudioQueue& queue, AudioQueueBuffer* buffer, std::uint32_t packets) {
    if (!running_ || packets == 0)
        return;
    const int written = written_;
    const int room = capacity_ - written;
    // Compared in 64 bits, as packets is unsigned and room is signed.
    const int count = int(std::min<std::int64_t>(packets, room));
    if (count > 0) {
        std::memcpy(buffer_.data() + written, buffer->audioData, std::size_t(count) * sizeof(std::int16_t));
        // Advanced after the copy, so written() does not count samples that are not there yet.
        written_ = written + count;
    }
    // With capacity 10,000 and buffers of 4,411, the third finds room for 1,178, copies those and
    // stops. A buffer that fits exactly does not stop the queue; the next one does.
    if (room < std::int64_t(packets)) {
        try {
            Stop();
        } catch (const CAXException& e) {
            e.Print();
        }
        std::weak_ptr<AQRecordToBufferDelegate> delegate;
        {
            // Held only for the copy; the posted task keeps a weak reference, so a delegate gone
            // by then is skipped.
            std::lock_guard lock(delegateMutex_);
            delegate = delegate_;
        }
        platform::RunLoop::main().post([delegate] {
            if (auto d = delegate.lock())
                d->recorderBufferFull();
        });
    }
    // Checked again because the stop above, or one from another thread, may have ended the
    // recording since entry.
    if (!running_)
        return;
    try {
        CAXException::ThrowIfError(queue.enqueueBuffer(buffer), "AudioQueueEnqueueBuffer failed");
    } catch (const CAXException& e) {
        e.Print();
    }
}
