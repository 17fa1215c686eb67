/*
 * Runs the microphone queue and decides, buffer by buffer, whether the samples reach the voice
 * processor. StartRecording resets the processor and starts the queue, whose callback then either
 * feeds the processor, drops the buffer while listening is suspended, or flushes a take that has
 * ended. Each buffer goes back to the queue as long as running_ holds. Suspending and resuming
 * leave the queue running and work through an atomic flag and a countdown that the callback reads.
 */
#include "scene/audio/AQRecorder.h"

#include "scene/audio/AudioEngineSettings.h"
#include "scene/audio/CAXException.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/TalkChunkSink.h"

#include "platform/audio/AudioQueue.h"

#include <cmath>
#include <cstdio>
#include <mutex>

using platform::AudioQueue;
using platform::AudioQueueBuffer;
using platform::AudioStreamFormat;

AQRecorder::AQRecorder()
    : processor_(std::make_shared<SoundProcessing>(SoundProcessing::kTakeSeconds * RecordSampleRate(),
                                                   SoundProcessing::kBlockSize)),
      format_(SetupRecordFormat()) {}

// The queue's callback captures this, so the queue is disposed before the members are destroyed.
AQRecorder::~AQRecorder() {
    running_ = false;
    DisposeQueue();
}

AudioStreamFormat AQRecorder::SetupRecordFormat() {
    return AudioStreamFormat::linearPcmInt(RecordSampleRate(), 1, 16);
}

// For 16-bit mono at 22,050 Hz, 0.1 s gives 2,206 frames and 4,412 bytes. With no fixed frame
// size, frames are divided by frames per packet and rounded down: 2,206 / 1,024 gives 2 packets.
std::uint32_t AQRecorder::ComputeRecordBufferSize(const AudioStreamFormat& format, float seconds,
                                                  std::uint32_t maxPacketSize) {
    const auto frames = std::uint32_t(std::ceil(format.sampleRate * double(seconds)));
    if (format.bytesPerFrame > 0)
        return frames * format.bytesPerFrame;
    const std::uint32_t packetSize = format.bytesPerPacket > 0 ? format.bytesPerPacket : maxPacketSize;
    std::uint32_t packets = format.framesPerPacket > 0 ? frames / format.framesPerPacket : frames;
    if (packets == 0)
        packets = 1;
    return packets * packetSize;
}

void AQRecorder::StartRecording(const std::string& path) {
    DisposeQueue(); // a start while running begins afresh rather than leaving a queue behind
    processor_->Reset(true);
    talkReady_ = false;
    filePath_ = path;
    try {
        CAXException::ThrowIfError(
            AudioQueue::newInput(
                SetupRecordFormat(),
                [this](AudioQueue& queue, AudioQueueBuffer* buffer, const platform::AudioTimeStamp&,
                       std::uint32_t packets, const platform::AudioStreamPacketDescription*) {
                    InputCallback(queue, buffer, packets);
                },
                queue_),
            "AudioQueueNewInput failed");
        // The queue's own format replaces the requested one, and the buffer size below is computed
        // from it.
        std::uint32_t size = sizeof format_;
        CAXException::ThrowIfError(
            queue_->getProperty(platform::kAudioQueuePropertyStreamDescription, &format_, size),
            "couldn't get queue's format");

        std::uint32_t maxPacketSize = 0;
        // Only a format with neither a frame size nor a packet size needs the queue's maximum;
        // otherwise 0 is passed and not used.
        if (format_.bytesPerFrame == 0 && format_.bytesPerPacket == 0) {
            size = sizeof maxPacketSize;
            CAXException::ThrowIfError(
                queue_->getProperty(platform::kAudioQueuePropertyMaximumOutputPacketSize, &maxPacketSize,
                                    size),
                "couldn't get queue's maximum output packet size");
        }
        bufferByteSize_ = ComputeRecordBufferSize(format_, kBufferDurationSeconds, maxPacketSize);
        for (AudioQueueBuffer*& buffer : buffers_) {
            CAXException::ThrowIfError(queue_->allocateBuffer(bufferByteSize_, buffer),
                                       "AudioQueueAllocateBuffer failed");
            CAXException::ThrowIfError(queue_->enqueueBuffer(buffer), "AudioQueueEnqueueBuffer failed");
        }
        // Raised before the start, since a callback that finds it false does not hand its buffer
        // back.
        running_ = true;
        CAXException::ThrowIfError(queue_->start(), "AudioQueueStart failed");
    } catch (const CAXException& e) {
        e.Print();
        // A recorder that did not start is stopped: reporting it running would keep the scene
        // waiting for takes that never come.
        running_ = false;
        DisposeQueue();
    } catch (...) {
        std::fprintf(stderr, "An unknown error occurred\n");
        running_ = false;
        DisposeQueue();
    }
}

void AQRecorder::StopRecording() {
    // Lowered before the stop, so a callback running meanwhile does not enqueue its buffer again.
    running_ = false;
    platform::OSStatus status = platform::kAudioNoError;
    // The forced status is used once and then cleared; the queue is not asked to stop but is still
    // disposed below.
    if (nextStopFailure_) {
        status = *nextStopFailure_;
        nextStopFailure_.reset();
    } else if (queue_) {
        status = queue_->stop(true);
    }
    // Stopped whatever the queue answered: the scene reads talkReady to move on.
    filePath_.clear();
    DisposeQueue();
    talkReady_ = true;
    // Thrown last, so the caller finds the recorder already stopped. With no queue the status is
    // still no error and nothing is thrown.
    CAXException::ThrowIfError(status, "AudioQueueStop failed");
}

void AQRecorder::SuspendListening() {
    processor_->setClearRequested(true);
    // Cancels a resume still pending from an earlier stop, which would otherwise lift this
    // suspension a few buffers later.
    resumeCountdown_ = 0;
    listeningSuspended_ = true;
}

void AQRecorder::ResumeListeningAfterBuffers() {
    resumeCountdown_ = kResumeAfterBuffers;
}

void AQRecorder::DisposeQueue() {
    // Waits for a callback in progress; the caller holds none of the locks it takes.
    if (queue_)
        queue_->dispose();
    queue_.reset();
    // These point at buffers allocated from the queue just disposed, so they are cleared with it.
    buffers_.fill(nullptr);
}

// Runs for each filled input buffer. An empty one skips the processing but is still enqueued
// again, and the talk lock is released before that enqueue.
void AQRecorder::InputCallback(AudioQueue& queue, AudioQueueBuffer* buffer, std::uint32_t packets) {
    if (packets > 0) {
        auto talk = processor_->talkAnimation();
        std::unique_lock<std::recursive_mutex> talkLock;
        if (talk)
            talkLock = std::unique_lock(talk->talkLock());
        if (processor_->takeEnded()) {
            // The first buffer after the end flushes the take; later ones wait for the restart.
            if (!talkReady_) {
                talkReady_ = true;
                processor_->FlushInput();
            }
        } else {
            int countdown = resumeCountdown_;
            // A failed exchange reloads countdown, so a zero written meanwhile by SuspendListening
            // ends the loop and is not overwritten.
            while (countdown >= 1 && !resumeCountdown_.compare_exchange_weak(countdown, countdown - 1)) {
            }
            // countdown holds the value before the decrement. From 5, four buffers see 5, 4, 3 and
            // 2 and stay suspended; the fifth sees 1, lifts the suspension and is processed just
            // below.
            if (countdown == 1)
                listeningSuspended_ = false;
            if (!listeningSuspended_)
                processor_->ProcessInputBuffer(static_cast<const std::int16_t*>(buffer->audioData),
                                               int(packets));
        }
    }
    if (!running_)
        return;
    // The exception is built only for its printing and is not thrown, so a refused buffer does not
    // unwind into the queue's thread.
    if (platform::OSStatus status = queue.enqueueBuffer(buffer))
        CAXException("AudioQueueEnqueueBuffer failed", status).Print();
}
