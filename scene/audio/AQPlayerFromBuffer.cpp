/*
 * Copies a block of samples piece by piece into the buffers of an output queue and reports when
 * the queue stops. Play builds the queue, fills its buffers by calling the output callback
 * directly, then starts it; from then on the queue calls back for each refill. When the samples
 * run out the callback asks for a stop, and the running-state listener turns the resulting change
 * into a message to the delegate.
 */
#include "scene/audio/AQPlayerFromBuffer.h"

#include "scene/audio/CAXException.h"

#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>
#include <cstring>

using platform::AudioQueue;
using platform::AudioQueueBuffer;

AQPlayerFromBuffer::AQPlayerFromBuffer(std::weak_ptr<AQPlayerFromBufferDelegate> delegate)
    : delegate_(std::move(delegate)) {}

AQPlayerFromBuffer::~AQPlayerFromBuffer() {
    Dispose();
}

platform::OSStatus AQPlayerFromBuffer::Play(platform::Data data, int rate,
                                            std::optional<platform::AudioTimeStamp> startTime) {
    data_ = std::move(data);
    position_ = 0;
    format_ = platform::AudioStreamFormat::linearPcmInt(rate, 1, 16);
    BuildOutputQueue();
    done_ = false;
    finishedNormally_ = false;
    // These direct calls need the data, position and cleared done_ set above, since the callback
    // returns at once when done_ is set. With 20,000 samples the buffers get 16,384 and 3,616, and
    // the third finds none left and sets done_ before the start.
    for (platform::AudioQueueBuffer* buffer : buffers_)
        OutputCallback(*queue_, buffer);
    queue_->prime();
    running_ = true;
    std::optional<std::uint64_t> hostTime;
    if (startTime)
        hostTime = startTime->hostTime;
    const platform::OSStatus status = queue_->start(hostTime);
    // Data shorter than the primed buffers asked for the drain before the queue started, when a
    // stop does nothing: ask again, so that the queue ends and reports it.
    if (status == platform::kAudioNoError && done_)
        queue_->stop(false);
    return status;
}

void AQPlayerFromBuffer::BuildOutputQueue() {
    CAXException::ThrowIfError(
        AudioQueue::newOutput(
            format_, [this](AudioQueue& queue, AudioQueueBuffer* buffer) { OutputCallback(queue, buffer); },
            queue_),
        "AudioQueueNew failed");
    packetsPerBuffer_ = kPacketsPerBuffer;
    CAXException::ThrowIfError(
        queue_->addPropertyListener(
            platform::kAudioQueuePropertyIsRunning,
            [this](AudioQueue& queue, platform::AudioQueuePropertyId) { IsRunningListener(queue); }),
        "adding property listener");
    for (AudioQueueBuffer*& buffer : buffers_)
        CAXException::ThrowIfError(queue_->allocateBuffer(kBufferBytes, buffer),
                                   "AudioQueueAllocateBuffer failed");
    CAXException::ThrowIfError(queue_->setParameter(platform::kAudioQueueParamVolume, 1.0f),
                               "set queue volume");
    queueReady_ = true;
}

void AQPlayerFromBuffer::Dispose() {
    if (queue_) {
        // The queue goes before the samples, because a callback still running copies from data_.
        queue_->dispose();
        queue_.reset();
    }
    queueReady_ = false;
    data_.clear();
    data_.shrink_to_fit();
}

void AQPlayerFromBuffer::OutputCallback(AudioQueue& queue, AudioQueueBuffer* buffer) {
    if (done_)
        return;
    // Two bytes make a sample, so an odd last byte is never played.
    const std::int64_t total = std::int64_t(data_.size() / 2);
    std::int64_t count = std::min<std::int64_t>(packetsPerBuffer_, total - position_);
    if (count <= 0 && loop_) {
        position_ = 0;
        count = std::min<std::int64_t>(packetsPerBuffer_, total);
    }
    // Empty data ends here even with loop_ set, as the rewind still gives a count of 0.
    if (count <= 0) {
        done_ = true;
        finishedNormally_ = true;
        // A stop with false lets the buffers already enqueued play out, so the end is reported
        // after the last sample rather than now.
        queue.stop(false);
        return;
    }
    std::memcpy(buffer->audioData, data_.data() + position_ * 2, std::size_t(count) * 2);
    buffer->audioDataByteSize = std::uint32_t(count * 2);
    queue.enqueueBuffer(buffer);
    position_ += count;
}

void AQPlayerFromBuffer::IsRunningListener(AudioQueue& queue) {
    std::uint32_t isRunning = 0;
    std::uint32_t size = sizeof isRunning;
    if (queue.getProperty(platform::kAudioQueuePropertyIsRunning, &isRunning, size) !=
        platform::kAudioNoError)
        return;
    running_ = isRunning != 0;
    if (isRunning)
        return;
    // Never waits for the main thread: the report is posted. A player being destroyed has no
    // owner left to tell, so it goes as null.
    platform::RunLoop::main().post(
        [delegate = delegate_, player = weak_from_this(), finished = finishedNormally_.load()] {
            if (auto d = delegate.lock())
                d->aqPlayerDidFinish(std::static_pointer_cast<AQPlayerFromBuffer>(player.lock()), finished);
        });
}
