#pragma once

// SdlQueueStream: one started queue on the SDL device. Its slot is what SDL's callback sees (a
// ring of 44,100 Hz mono samples and a few atomics); the rest belongs to the queue's thread,
// whose service() converts between the queue's buffers and the ring with an SDL audio stream,
// hands finished buffers back and reports the start and the end of a drain. Private to the
// audio library.

#include "platform/audio/AudioQueue.h"
#include "platform/audio/detail/SpscRing.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct _SDL_AudioStream;

namespace platform::detail {

class AudioQueueCore;
class QueueThread;

// Shared with SDL's callback, which only reads and writes these.
struct SdlSlot {
    SdlSlot(std::size_t capacity, QueueThread* thread) : ring(capacity), thread(thread) {}

    SpscRing<std::int16_t> ring; // output: queue thread -> callback; input: callback -> queue thread
    std::atomic<bool> paused{false};
    std::atomic<float> volume{1.0f};
    QueueThread* const thread; // woken after each callback
};

class SdlQueueStream {
public:
    // leadIn: device samples before the queue begins (a start at a later host time).
    static std::shared_ptr<SdlQueueStream> create(const std::shared_ptr<AudioQueueCore>& core, std::uint64_t generation,
                                                  std::uint64_t leadIn);
    ~SdlQueueStream();

    AudioQueueCore& core() const { return *core_; }
    bool isOutput() const { return output_; }
    SdlSlot& slot() { return slot_; }

    // On the queue's thread after each wake-up. True when a drain finished: the device forgets
    // the stream then.
    bool service();
    // Marks the stream ended (the device has taken its slot away); service() then does nothing.
    void end();

private:
    SdlQueueStream(const std::shared_ptr<AudioQueueCore>& core, std::uint64_t generation, std::uint64_t leadIn);
    bool serviceOutput();
    bool serviceInput();

    const std::shared_ptr<AudioQueueCore> core_;
    const std::uint64_t generation_;
    const bool output_;
    const std::uint32_t bytesPerFrame_;
    SdlSlot slot_;

    std::mutex mutex_; // between service() and end(); taken before the queue's
    bool ended_ = false;
    _SDL_AudioStream* converter_ = nullptr;
    bool begun_ = false;
    std::uint64_t leadIn_;        // output: silence still to write; input: device samples still to skip
    std::uint64_t leadInEnd_ = 0; // output: the ring index where the queue's sound begins
    std::vector<std::int16_t> scratch_;
    // Output: buffers converted and not yet played through, with the ring index they end at.
    struct InFlight {
        AudioQueueBuffer* buffer;
        std::uint64_t end;
    };
    std::deque<InFlight> inFlight_;
    bool flushed_ = false;
    // Input: the buffer being filled.
    AudioQueueBuffer* filling_ = nullptr;
    std::uint32_t filled_ = 0;
    double sampleTime_ = 0;
};

} // namespace platform::detail
