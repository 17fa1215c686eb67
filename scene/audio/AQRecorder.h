#pragma once

// AQRecorder: the microphone. An input queue at the record rate (22,050 Hz, 16-bit mono) hands
// every 0.1 s buffer to the voice processor it owns, and raises talkReady once a take has ended
// and was flushed (or the recorder was stopped). The player suspends listening while it plays and
// lets it resume with the fifth input buffer after it stops.
//
// Threads: the control calls come from the main thread; InputCallback runs on the queue's thread
// and holds the talk animation's lock around the processor (lock order: talk animation, then
// processor). talkReady, listeningSuspended, resumeCountdown and running are shared with that
// thread and with the player's threads: atomics.
//
// Failure: a start that fails is printed ("Error: %s (%s)\n") and leaves the recorder stopped
// (queue disposed, running NO). A stop the queue refuses throws CAXException after the recorder
// has been put in its stopped state all the same.

#include "platform/audio/AudioStatus.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/core/Object.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class AudioQueue;
struct AudioQueueBuffer;
} // namespace platform

class SoundProcessing;

class AQRecorder : public platform::Object {
public:
    static constexpr int kBufferCount = 3;
    // A single-precision constant, as the platform's buffer-size arithmetic takes it.
    static constexpr float kBufferDurationSeconds = 0.1f;
    static constexpr int kResumeAfterBuffers = 5;

    // Builds the voice processor: 15 s at the record rate, blocks of 2,048.
    AQRecorder();
    ~AQRecorder() override;

    // Linear PCM, signed 16-bit packed, mono, at the record rate.
    static platform::AudioStreamFormat SetupRecordFormat();
    // Bytes of `seconds` of `format`: the frames rounded up (the product taken in double, so 0.1 s
    // at 22,050 Hz is 2,206 frames); a format without a fixed frame size takes its maximum packet
    // size (maxPacketSize when the format has none) times the packets, at least one packet.
    static std::uint32_t ComputeRecordBufferSize(const platform::AudioStreamFormat& format, float seconds,
                                                 std::uint32_t maxPacketSize = 0);

    // Resets the processor (with SoundTouch), clears talkReady, keeps the path (nothing is written
    // to it) and starts an input queue with three buffers.
    void StartRecording(const std::string& path);
    // running NO, the queue stopped at once and disposed, the path dropped, talkReady YES. Throws
    // CAXException ("AudioQueueStop failed") when the queue refused to stop, after all that.
    void StopRecording();
    // Input buffers are no longer processed, and the processor resets at the next one it gets.
    void SuspendListening();
    // The fifth input buffer from now is processed again.
    void ResumeListeningAfterBuffers();

    bool IsRunning() const { return running_; }
    bool talkReady() const { return talkReady_; }
    void setTalkReady(bool ready) { talkReady_ = ready; }
    bool listeningSuspended() const { return listeningSuspended_; }
    void setListeningSuspended(bool suspended) { listeningSuspended_ = suspended; }
    int resumeCountdown() const { return resumeCountdown_; }

    const std::shared_ptr<SoundProcessing>& processor() const { return processor_; }
    // The queue's format once a start read it back; the record format before.
    const platform::AudioStreamFormat& format() const { return format_; }
    // Bytes of each input buffer of the last start.
    std::uint32_t bufferByteSize() const { return bufferByteSize_; }
    const std::string& filePath() const { return filePath_; }

    // Test hook: the next stop answers this status instead of asking the queue.
    void failNextStopForTesting(platform::OSStatus status) { nextStopFailure_ = status; }

    std::string className() const override { return "AQRecorder"; }

private:
    void InputCallback(platform::AudioQueue& queue, platform::AudioQueueBuffer* buffer,
                       std::uint32_t packets);
    void DisposeQueue();

    std::atomic<bool> talkReady_{false};
    std::shared_ptr<SoundProcessing> processor_;
    std::atomic<bool> listeningSuspended_{false};
    std::atomic<int> resumeCountdown_{0};
    std::string filePath_;
    std::shared_ptr<platform::AudioQueue> queue_;
    std::array<platform::AudioQueueBuffer*, kBufferCount> buffers_{};
    platform::AudioStreamFormat format_;
    std::uint32_t bufferByteSize_ = 0;
    std::atomic<bool> running_{false};
    std::optional<platform::OSStatus> nextStopFailure_;
};
