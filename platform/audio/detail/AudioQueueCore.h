#pragma once

// AudioQueueCore: the state of one audio queue, shared by its AudioQueue handle, its thread's
// tasks and the device feeding it. Private to the audio library.
//
// Locks: a device takes its own lock before this one (takeBuffer under the device's lock); this
// object never calls a device while holding its lock.
//
// Each start begins a run with a new generation number; stop and dispose end it. The device
// passes the generation back on every call, so calls meant for an ended run do nothing.

#include "platform/audio/AudioQueue.h"
#include "platform/audio/detail/QueueThread.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class AudioDevice;
}

namespace platform::detail {

class AudioQueueCore : public std::enable_shared_from_this<AudioQueueCore> {
public:
    enum class Direction { output, input };

    AudioQueueCore(Direction direction, const AudioStreamFormat& format, AudioQueue::OutputCallback output,
                   AudioQueue::InputCallback input);
    ~AudioQueueCore();

    Direction direction() const { return direction_; }
    const AudioStreamFormat& format() const { return format_; }
    float volume() const { return volume_.load(std::memory_order_relaxed); }
    QueueThread& thread() { return thread_; }
    void setHandle(std::weak_ptr<AudioQueue> handle) { handle_ = std::move(handle); }

    // AudioQueue's calls.
    OSStatus allocateBuffer(std::uint32_t byteCapacity, std::uint32_t packetDescriptions, AudioQueueBuffer*& buffer);
    OSStatus enqueueBuffer(AudioQueueBuffer* buffer, std::uint32_t descriptionCount,
                           const AudioStreamPacketDescription* descriptions);
    OSStatus prime(std::uint32_t* framesPrepared);
    OSStatus start(std::optional<std::uint64_t> startHostTime);
    OSStatus pause();
    OSStatus stop(bool immediate);
    OSStatus dispose();
    OSStatus setParameter(AudioQueueParameterId parameter, float value);
    OSStatus getParameter(AudioQueueParameterId parameter, float& value) const;
    OSStatus getPropertySize(AudioQueuePropertyId property, std::uint32_t& size) const;
    OSStatus getProperty(AudioQueuePropertyId property, void* data, std::uint32_t& ioSize) const;
    OSStatus addPropertyListener(AudioQueuePropertyId property, AudioQueue::PropertyListener listener);

    // The device's calls. Those that call back run the callback or listeners on the queue's
    // thread and return when they have run (inline when already on that thread): the caller
    // holds none of its locks.
    //
    // The next queued buffer for this run, now the device's until it is handed back; null when
    // none is queued, while paused, or for an input queue asked to stop.
    AudioQueueBuffer* takeBuffer(std::uint64_t generation);
    // The queue reports running.
    void began(std::uint64_t generation);
    // Hands a played output buffer back to the owner's callback.
    void deliverOutput(std::uint64_t generation, AudioQueueBuffer* buffer);
    // Hands a filled input buffer (its byte size set) to the owner's callback.
    void deliverInput(std::uint64_t generation, AudioQueueBuffer* buffer, std::uint32_t packets,
                      const AudioTimeStamp& startTime);
    // When a drain was asked and nothing is left to play (or, for input, once the buffer being
    // filled was handed back): the queue stops, reports it, and true; the device then forgets it.
    bool finishDrain(std::uint64_t generation);
    bool isDraining(std::uint64_t generation) const;
    bool isPaused(std::uint64_t generation) const;

private:
    struct BufferRecord {
        AudioQueueBuffer buffer;
        std::unique_ptr<std::byte[]> data;
        std::unique_ptr<AudioStreamPacketDescription[]> descriptions;
        bool queued = false;   // in queued_
        bool inDevice = false; // taken by the device and not yet handed back
    };
    enum class State { stopped, starting, running };

    BufferRecord* findLocked(const AudioQueueBuffer* buffer);
    // Ends the current run (lock held): queued buffers go back to the owner.
    std::shared_ptr<AudioDevice> endRunLocked();
    // Calls the running-state listeners on the queue's thread: posted, or run and waited for.
    void notifyRunningChanged(bool wait);
    void releaseFromDevice(std::uint64_t generation, AudioQueueBuffer* buffer, bool& current);

    const Direction direction_;
    const AudioStreamFormat format_;
    AudioQueue::OutputCallback output_;
    AudioQueue::InputCallback input_;
    std::weak_ptr<AudioQueue> handle_;
    std::atomic<float> volume_{1.0f};

    mutable std::mutex mutex_; // guards the fields below
    std::vector<std::unique_ptr<BufferRecord>> buffers_;
    std::deque<AudioQueueBuffer*> queued_;
    std::vector<std::shared_ptr<AudioQueue::PropertyListener>> listeners_;
    State state_ = State::stopped;
    std::uint64_t generation_ = 0;
    bool paused_ = false;
    bool draining_ = false;
    bool disposed_ = false;
    std::shared_ptr<AudioDevice> device_; // while a run is attached

    QueueThread thread_; // last: it ends before the state above goes
};

} // namespace platform::detail
