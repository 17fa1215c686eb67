#pragma once

// AudioQueue: an output queue that plays the buffers its owner fills, or an input queue that
// fills buffers from the microphone, over the current AudioDevice (AudioSystem).
//
// The owner allocates a few buffers, fills and enqueues them, and starts the queue. The queue
// hands each buffer back through the callback once it has played (output) or been filled
// (input), and the owner enqueues it again. Callbacks and property listeners run on the queue's
// own thread, one thread per queue; every other call may come from any thread, the callback's
// included. Every call answers a status (0, or one of the codes below).
//
//   std::shared_ptr<AudioQueue> queue;
//   AudioQueue::newOutput(format, [&](AudioQueue& q, AudioQueueBuffer* b) { fill(b); q.enqueueBuffer(b); }, queue);
//   for (auto*& b : buffers) { queue->allocateBuffer(4096, b); fill(b); queue->enqueueBuffer(b); }
//   queue->start();
//
// Running state: a started queue reports running once the device begins it (at once, or at the
// host time given to start), and stopped after stop: at once with stop(true), which drops the
// queued buffers without calling back for them, or after the last queued buffer has played with
// stop(false). Listeners of kAudioQueuePropertyIsRunning are called after each of these changes;
// a queue stopped before it began is reported stopped. Pause keeps the queue running but plays
// or records no further buffer until the next start (the virtual device finishes the buffer in
// progress first).
//
// dispose() ends the queue at once: pending callbacks are dropped, a callback running on another
// thread is waited for (so dispose must not be called holding a lock that callback takes), and a
// callback may dispose its own queue. The destructor disposes.

#include "platform/audio/AudioStatus.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

namespace detail {
class AudioQueueCore;
}

// A buffer that is not one of this queue's.
constexpr OSStatus kAudioQueueInvalidBufferError = OSStatus(fourCharCode("qbf?"));
// An output buffer enqueued with no whole frame in it.
constexpr OSStatus kAudioQueueBufferEmptyError = OSStatus(fourCharCode("qbe?"));
// A buffer enqueued while it is already queued.
constexpr OSStatus kAudioQueueBufferEnqueuedTwiceError = OSStatus(fourCharCode("qbq?"));
// A property this queue does not have, or a listener for a property that does not report changes.
constexpr OSStatus kAudioQueueInvalidPropertyError = OSStatus(fourCharCode("qpr?"));
// Too little room for a property's value.
constexpr OSStatus kAudioQueueInvalidPropertySizeError = OSStatus(fourCharCode("qsz?"));
// A parameter this queue does not have.
constexpr OSStatus kAudioQueueInvalidParameterError = OSStatus(fourCharCode("qpm?"));
// The queue was disposed.
constexpr OSStatus kAudioQueueDisposedError = OSStatus(fourCharCode("qds?"));
// The device refused to start the queue.
constexpr OSStatus kAudioQueueCannotStartError = OSStatus(fourCharCode("qst?"));
// There is no device to play or record on (no output, or no capture for an input queue).
constexpr OSStatus kAudioQueueNoDeviceError = OSStatus(fourCharCode("dev?"));

using AudioQueuePropertyId = std::uint32_t;
// std::uint32_t: 1 while running, else 0. The only property with listeners.
constexpr AudioQueuePropertyId kAudioQueuePropertyIsRunning = fourCharCode("aqrn");
// AudioStreamFormat: the queue's format.
constexpr AudioQueuePropertyId kAudioQueuePropertyStreamDescription = fourCharCode("aqft");
// std::uint32_t: the largest packet in bytes.
constexpr AudioQueuePropertyId kAudioQueuePropertyMaximumOutputPacketSize = fourCharCode("xops");
// The converter's cookie: linear PCM has none (size 0).
constexpr AudioQueuePropertyId kAudioQueuePropertyMagicCookie = fourCharCode("aqmc");

using AudioQueueParameterId = std::uint32_t;
// 0..1 (values outside are limited to it); 1 at creation.
constexpr AudioQueueParameterId kAudioQueueParamVolume = 1;

struct AudioStreamPacketDescription {
    std::int64_t startOffset = 0;
    std::uint32_t variableFramesInPacket = 0;
    std::uint32_t dataByteSize = 0;
};

struct AudioTimeStamp {
    double sampleTime = 0;      // a frame count at the queue's rate that grows by each buffer's frames
    std::uint64_t hostTime = 0; // Clock::hostTime() of the buffer's first frame
};

// Made by the queue and owned by it until dispose. The owner writes audioDataByteSize (and the
// packet descriptions, when any) before enqueueing; an input queue sets them when it hands back.
struct AudioQueueBuffer {
    std::uint32_t audioDataBytesCapacity = 0;
    void* audioData = nullptr;
    std::uint32_t audioDataByteSize = 0;
    void* userData = nullptr;
    std::uint32_t packetDescriptionCapacity = 0;
    AudioStreamPacketDescription* packetDescriptions = nullptr;
    std::uint32_t packetDescriptionCount = 0;
};

class AudioQueue final : public Object {
public:
    using OutputCallback = std::function<void(AudioQueue& queue, AudioQueueBuffer* buffer)>;
    using InputCallback =
        std::function<void(AudioQueue& queue, AudioQueueBuffer* buffer, const AudioTimeStamp& startTime,
                           std::uint32_t packetCount, const AudioStreamPacketDescription* packetDescriptions)>;
    using PropertyListener = std::function<void(AudioQueue& queue, AudioQueuePropertyId property)>;

    // Linear PCM that AudioStreamFormat::isUsableClientFormat accepts, else "fmt?"; -50 without a callback.
    static OSStatus newOutput(const AudioStreamFormat& format, OutputCallback callback,
                              std::shared_ptr<AudioQueue>& queue);
    static OSStatus newInput(const AudioStreamFormat& format, InputCallback callback,
                             std::shared_ptr<AudioQueue>& queue);
    ~AudioQueue() override;

    OSStatus allocateBuffer(std::uint32_t byteCapacity, AudioQueueBuffer*& buffer);
    OSStatus allocateBufferWithPacketDescriptions(std::uint32_t byteCapacity, std::uint32_t packetDescriptions,
                                                  AudioQueueBuffer*& buffer);
    // The descriptions, when given, are copied into the buffer's own (linear PCM does not need them).
    OSStatus enqueueBuffer(AudioQueueBuffer* buffer, std::uint32_t packetDescriptionCount = 0,
                           const AudioStreamPacketDescription* packetDescriptions = nullptr);
    // Output queues: readies the queued buffers; framesPrepared answers the frames queued.
    OSStatus prime(std::uint32_t framesToPrepare = 0, std::uint32_t* framesPrepared = nullptr);

    // Starts now, or at startHostTime (Clock::hostTime() base; a time already past means now): the
    // first buffer plays or records from then on. On a running queue, resumes after a pause.
    OSStatus start(std::optional<std::uint64_t> startHostTime = std::nullopt);
    OSStatus pause();
    OSStatus stop(bool immediate);
    OSStatus dispose();

    OSStatus setParameter(AudioQueueParameterId parameter, float value);
    OSStatus getParameter(AudioQueueParameterId parameter, float& value) const;
    OSStatus getPropertySize(AudioQueuePropertyId property, std::uint32_t& size) const;
    // ioSize: the room at data on entry, the bytes written on return.
    OSStatus getProperty(AudioQueuePropertyId property, void* data, std::uint32_t& ioSize) const;
    OSStatus addPropertyListener(AudioQueuePropertyId property, PropertyListener listener);

    struct Private;
    AudioQueue(const Private&, std::shared_ptr<detail::AudioQueueCore> core);

private:
    std::shared_ptr<detail::AudioQueueCore> core_;
};

} // namespace platform
