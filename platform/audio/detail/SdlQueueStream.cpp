/*
 * Moves audio between a queue's buffers and the ring that the device callback uses, converting
 * with an SDL audio stream. For output, buffers go into the converter, converted samples go into
 * the ring, and a buffer is returned once the callback has read past its end. For input, ring
 * samples go through the converter into the buffer being filled, which is delivered when full.
 * Each pass works under mutex_ and notes what happened; the core hears of the start, the buffers
 * and the end of a drain after the mutex is released, in that order.
 */
#include "platform/audio/detail/SdlQueueStream.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/detail/AudioQueueCore.h"
#include "platform/foundation/time/Clock.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace platform::detail {

namespace {

// About 0.37 s at the device's rate: more than a device callback and a few queue buffers.
constexpr std::size_t kRingSamples = 16384;

SDL_AudioFormat sdlFormat(const AudioStreamFormat& format) {
    if (format.isFloat())
        return AUDIO_F32SYS;
    return format.bitsPerChannel == 32 ? AUDIO_S32SYS : AUDIO_S16SYS;
}

} // namespace

std::shared_ptr<SdlQueueStream> SdlQueueStream::create(const std::shared_ptr<AudioQueueCore>& core,
                                                       std::uint64_t generation, std::uint64_t leadIn) {
    std::shared_ptr<SdlQueueStream> stream(new SdlQueueStream(core, generation, leadIn));
    const AudioStreamFormat& format = core->format();
    const int rate = int(std::lround(format.sampleRate));
    const int channels = int(format.channelsPerFrame);
    stream->converter_ = stream->output_
                             ? SDL_NewAudioStream(sdlFormat(format), Uint8(channels), rate, AUDIO_S16SYS, 1,
                                                  AudioDevice::kDeviceRate)
                             : SDL_NewAudioStream(AUDIO_S16SYS, 1, AudioDevice::kDeviceRate, sdlFormat(format),
                                                  Uint8(channels), rate);
    if (!stream->converter_)
        return nullptr;
    return stream;
}

SdlQueueStream::SdlQueueStream(const std::shared_ptr<AudioQueueCore>& core, std::uint64_t generation,
                               std::uint64_t leadIn)
    : core_(core), generation_(generation), output_(core->direction() == AudioQueueCore::Direction::output),
      bytesPerFrame_(core->format().bytesPerFrame), slot_(kRingSamples, &core->thread()), leadIn_(leadIn),
      scratch_(4096) {
    // leadIn_ counts down as silence is written; this keeps the original value, to compare with
    // the ring's read index.
    leadInEnd_ = output_ ? leadIn : 0;
}

SdlQueueStream::~SdlQueueStream() {
    if (converter_)
        SDL_FreeAudioStream(converter_);
}

void SdlQueueStream::end() {
    // Waits for the locked part of a running pass. Buffers that pass has already collected may
    // still be delivered after end() returns.
    std::lock_guard lock(mutex_);
    ended_ = true;
}

bool SdlQueueStream::service() {
    return output_ ? serviceOutput() : serviceInput();
}

bool SdlQueueStream::serviceOutput() {
    // Collected under mutex_ and delivered after it is released, so that an end() reached from a
    // delivery does not lock a mutex this thread already holds.
    std::vector<AudioQueueBuffer*> played;
    bool beganNow = false;
    bool drained = false;
    {
        std::lock_guard lock(mutex_);
        if (ended_)
            return false;
        slot_.volume.store(core_->volume(), std::memory_order_relaxed);
        slot_.paused.store(core_->isPaused(generation_), std::memory_order_relaxed);
        if (leadIn_ > 0)
            leadIn_ -= slot_.ring.writeZeros(leadIn_);
        // Every sample converted so far ends up in the ring at this index.
        auto convertedEnd = [&] {
            // The converter yields 16-bit mono, two bytes a sample. With 1000 samples written, no
            // lead-in left and 600 bytes waiting, the end is 1000 + 300 = 1300.
            return slot_.ring.totalWritten() + leadIn_ + std::uint64_t(SDL_AudioStreamAvailable(converter_)) / 2;
        };
        while (AudioQueueBuffer* buffer = core_->takeBuffer(generation_)) {
            // Rounds down to whole frames: 1030 bytes at 4 bytes per frame become 1028.
            const std::uint32_t bytes = buffer->audioDataByteSize / bytesPerFrame_ * bytesPerFrame_;
            SDL_AudioStreamPut(converter_, buffer->audioData, int(bytes));
            inFlight_.push_back({buffer, convertedEnd()});
            // New data after a flush can leave a fresh remainder in the converter, so the next
            // drain has to flush again.
            flushed_ = false;
        }
        const bool draining = core_->isDraining(generation_);
        if (draining && !flushed_) {
            // Nothing more comes: what the rate conversion holds back belongs to the last buffer.
            SDL_AudioStreamFlush(converter_);
            flushed_ = true;
            // The flush may have released more samples, so the end noted for the last buffer could
            // be too early, and the buffer would be returned before its tail was heard.
            if (!inFlight_.empty())
                inFlight_.back().end = convertedEnd();
        }
        // Sound must follow all of the silence. A long lead-in can take several passes, as each
        // one writes only what the ring has room for.
        if (leadIn_ == 0) {
            const auto available = std::size_t(SDL_AudioStreamAvailable(converter_)) / 2;
            // One pass moves at most a scratch buffer's worth, 4096 samples. What is left stays in
            // the converter for later passes and is already counted in the ends of the buffers.
            const std::size_t n = std::min({available, slot_.ring.writable(), scratch_.size()});
            if (n > 0) {
                const int got = SDL_AudioStreamGet(converter_, scratch_.data(), int(n * 2));
                if (got > 0)
                    slot_.ring.write(scratch_.data(), std::size_t(got) / 2);
            }
        }
        const std::uint64_t read = slot_.ring.totalRead();
        if (!begun_ && read >= leadInEnd_) {
            begun_ = true;
            beganNow = true;
        }
        // Ends never decrease, so checking from the front is enough. With ends 1300 and 2600 and a
        // read index of 1400, only the first buffer is returned.
        while (!inFlight_.empty() && read >= inFlight_.front().end) {
            played.push_back(inFlight_.front().buffer);
            inFlight_.pop_front();
        }
        drained = draining && inFlight_.empty() && slot_.ring.readable() == 0;
    }
    if (beganNow)
        core_->began(generation_);
    for (AudioQueueBuffer* buffer : played)
        core_->deliverOutput(generation_, buffer);
    // finishDrain() is asked only when the last buffer has played and the ring is empty; its
    // answer decides whether the device forgets the stream.
    return drained && core_->finishDrain(generation_);
}

bool SdlQueueStream::serviceInput() {
    struct Filled {
        AudioQueueBuffer* buffer;
        std::uint32_t frames;
        AudioTimeStamp stamp;
    };
    std::vector<Filled> filled;
    bool beganNow = false;
    bool drained = false;
    {
        std::lock_guard lock(mutex_);
        if (ended_)
            return false;
        const bool paused = core_->isPaused(generation_);
        slot_.paused.store(paused, std::memory_order_relaxed);
        // The null destination discards the samples, and the count returned shortens the lead-in.
        // Skipping may take several passes.
        if (leadIn_ > 0)
            leadIn_ -= slot_.ring.read(nullptr, leadIn_);
        if (leadIn_ == 0 && !begun_) {
            begun_ = true;
            beganNow = true;
        }
        // While paused the ring is not read, and a partly filled buffer keeps its bytes until
        // filling goes on.
        if (leadIn_ == 0 && !paused) {
            if (!filling_) {
                filling_ = core_->takeBuffer(generation_);
                filled_ = 0;
            }
            // With no buffer to fill, what the microphone heard is dropped.
            while (std::size_t n = slot_.ring.read(scratch_.data(), scratch_.size()))
                if (filling_)
                    SDL_AudioStreamPut(converter_, scratch_.data(), int(n * 2));
            // The converter may hold enough for several buffers, so this goes on until its data or
            // the queue's buffers run out. Samples left over stay in the converter for the next
            // buffer.
            while (filling_) {
                const std::uint32_t capacity = filling_->audioDataBytesCapacity / bytesPerFrame_ * bytesPerFrame_;
                const int got = SDL_AudioStreamGet(converter_, static_cast<std::uint8_t*>(filling_->audioData) + filled_,
                                                   int(capacity - filled_));
                if (got <= 0)
                    break;
                filled_ += std::uint32_t(got);
                if (filled_ < capacity)
                    break;
                const std::uint32_t frames = capacity / bytesPerFrame_;
                const double rate = core_->format().sampleRate;
                const std::uint64_t now = Clock::shared().hostTime();
                // The stamp marks the first frame, so the buffer's duration is taken off the
                // current time: 4410 frames at 44100 Hz go back 0.1 s. The times are unsigned, so
                // the subtraction stops at 0 to avoid wrapping.
                const std::uint64_t duration = Clock::secondsToHostTime(frames / rate);
                filling_->audioDataByteSize = capacity;
                filling_->packetDescriptionCount = 0;
                filled.push_back({filling_, frames, {sampleTime_, now > duration ? now - duration : 0}});
                sampleTime_ += frames;
                filling_ = core_->takeBuffer(generation_);
                filled_ = 0;
            }
        }
        // A buffer still being filled holds the drain back until it is full and delivered.
        drained = !filling_ && core_->isDraining(generation_);
    }
    if (beganNow)
        core_->began(generation_);
    for (const Filled& f : filled)
        core_->deliverInput(generation_, f.buffer, f.frames, f.stamp);
    return drained && core_->finishDrain(generation_);
}

} // namespace platform::detail
