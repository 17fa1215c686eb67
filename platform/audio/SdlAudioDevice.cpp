/*
 * Plays and records audio queues through SDL's device callbacks. attach makes a stream for a queue
 * and publishes its slot in a fixed table; the playback callback sums the slots' rings and the
 * sound effects into SDL's buffer, and the capture callback copies the microphone into the input
 * rings. Impl's mutex orders the control calls, but the callbacks never take it. So release and
 * stopEffects first withdraw what a callback may read, then wait for its current run, and only
 * then let go of it; close ends the callbacks before it clears anything.
 */
#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/AudioQueue.h"
#include "platform/audio/detail/AlsaMessages.h"
#include "platform/audio/detail/AudioQueueCore.h"
#include "platform/audio/detail/SdlQueueStream.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace platform {

using detail::AudioQueueCore;
using detail::SdlQueueStream;
using detail::SdlSlot;

namespace {

constexpr std::size_t kMaxQueues = 16;
// Also the length of the mixing scratch. At 44,100 Hz, 1,024 samples last about 23 ms.
constexpr Uint16 kCallbackSamples = 1024;

using Slots = std::array<std::atomic<SdlSlot*>, kMaxQueues>;

// One playing sound effect. The main thread fills a free slot and then sets `active`; the
// callback reads it and clears `active` once the last sample is out.
struct EffectSlot {
    // Points into the vector that effectSamples holds at the same index; the slot itself owns
    // nothing.
    std::atomic<const std::int16_t*> data{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<std::size_t> position{0};
    std::atomic<bool> active{false};
};

} // namespace

struct SdlAudioDevice::Impl : std::enable_shared_from_this<Impl> {
    // SDL's callbacks own these; they are sized at open and never grow.
    Slots outputs{};
    Slots inputs{};
    // Scratch for the playback callback, 32 bits wide so that sums beyond the 16-bit range survive
    // until the final clip. open sizes both vectors before a device runs.
    std::vector<std::int32_t> mix;
    std::vector<std::int16_t> read;
    std::array<EffectSlot, kMaxEffects> effects{};

    mutable std::mutex mutex; // guards the fields below; never taken by SDL's callbacks
    bool subsystem = false;
    SDL_AudioDeviceID playback = 0;
    SDL_AudioDeviceID capture = 0;
    std::string driver;
    std::string openError;
    std::string inputError;
    // Keeps the attached streams alive; the tables above hold only raw pointers to their slots, so
    // a slot must leave its table before its stream goes.
    std::vector<std::shared_ptr<SdlQueueStream>> streams;
    // What each effect slot plays, kept alive here while the callback may read it.
    std::array<std::shared_ptr<const std::vector<std::int16_t>>, kMaxEffects> effectSamples;

    static void playbackCallback(void* userdata, Uint8* out, int len);
    static void captureCallback(void* userdata, Uint8* in, int len);

    void openSink();
    std::shared_ptr<SdlQueueStream> removeStream(const AudioQueueCore* core, const SdlQueueStream* stream);
    void release(const std::shared_ptr<SdlQueueStream>& stream);
};

// Mixes every output ring into SDL's buffer: reads, adds and clips; nothing else.
void SdlAudioDevice::Impl::playbackCallback(void* userdata, Uint8* out, int len) {
    auto* self = static_cast<Impl*>(userdata);
    auto* samples = reinterpret_cast<std::int16_t*>(out);
    std::size_t left = std::size_t(len) / 2;
    while (left > 0) {
        // SDL may ask for more than the scratch holds, so the work goes in pieces: 1,500 samples
        // would be mixed as 1,024 and then 476. The scratch must not be empty, or the loop would
        // never advance.
        const std::size_t n = std::min(left, self->mix.size());
        std::fill_n(self->mix.begin(), n, 0);
        for (auto& entry : self->outputs) {
            SdlSlot* slot = entry.load(std::memory_order_acquire);
            if (!slot || slot->paused.load(std::memory_order_relaxed))
                continue;
            // A ring with fewer than n samples adds only what it has; for the rest this queue is
            // silent, as the mix was zeroed.
            const std::size_t got = slot->ring.read(self->read.data(), n);
            const float volume = slot->volume.load(std::memory_order_relaxed);
            for (std::size_t i = 0; i < got; ++i)
                self->mix[i] += std::int32_t(float(self->read[i]) * volume);
            slot->thread->wake();
        }
        for (auto& effect : self->effects) {
            if (!effect.active.load(std::memory_order_acquire))
                continue;
            const std::int16_t* data = effect.data.load(std::memory_order_relaxed);
            const std::size_t size = effect.size.load(std::memory_order_relaxed);
            std::size_t at = effect.position.load(std::memory_order_relaxed);
            // The inner min keeps the unsigned subtraction from wrapping. With 2,500 samples and
            // position 2,048, 452 are taken; the position reaches 2,500 and the slot is let go.
            const std::size_t take = std::min(n, size - std::min(at, size));
            for (std::size_t i = 0; i < take; ++i)
                self->mix[i] += data[at + i];
            at += take;
            effect.position.store(at, std::memory_order_relaxed);
            // Cleared only after the last read of the samples, since playEffect may replace them
            // as soon as it sees the slot inactive.
            if (at >= size)
                effect.active.store(false, std::memory_order_release);
        }
        // Two sources at 30,000 and 10,000 sum to 40,000 and come out as 32,767 instead of
        // wrapping to a negative sample.
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = std::int16_t(std::clamp<std::int32_t>(self->mix[i], -32768, 32767));
        samples += n;
        left -= n;
    }
}

// Copies what the microphone heard into every input ring (a full ring drops the rest).
void SdlAudioDevice::Impl::captureCallback(void* userdata, Uint8* in, int len) {
    auto* self = static_cast<Impl*>(userdata);
    for (auto& entry : self->inputs) {
        SdlSlot* slot = entry.load(std::memory_order_acquire);
        if (!slot || slot->paused.load(std::memory_order_relaxed))
            continue;
        slot->ring.write(reinterpret_cast<const std::int16_t*>(in), std::size_t(len) / 2);
        slot->thread->wake();
    }
}

SdlAudioDevice::SdlAudioDevice() : impl_(std::make_shared<Impl>()) {}

SdlAudioDevice::~SdlAudioDevice() {
    close();
}

// Without a real device, output still plays at the speaker's pace, into SDL's dummy driver.
void SdlAudioDevice::Impl::openSink() {
    // The override priority outranks a driver chosen by SDL_AUDIODRIVER. The hint matters only
    // while the subsystem starts, so it is reset straight after and a later start sees the usual
    // choice again.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!subsystem)
        return;
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kCallbackSamples;
    want.callback = &Impl::playbackCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to the wanted format itself, so the callback can rely
    // on 16-bit mono at kDeviceRate and the obtained spec needs no check.
    playback = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

OSStatus SdlAudioDevice::open() {
    std::lock_guard lock(impl_->mutex);
    // While the subsystem is up, a repeated open changes nothing and repeats the earlier answer,
    // including the unavailable error when the dummy sink is running.
    if (impl_->subsystem)
        return impl_->openError.empty() ? kAudioNoError : kAudioDeviceUnavailableError;
    impl_->mix.assign(kCallbackSamples, 0);
    impl_->read.assign(kCallbackSamples, 0);

    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kCallbackSamples;
    want.userdata = impl_.get();
    SDL_AudioSpec have{};
    // SDL's probing of ALSA on a machine without a sound card would print to the terminal.
    detail::AlsaMessages::routeToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        impl_->openError = std::string("no audio device: SDL audio does not start (") + SDL_GetError() + ")";
    } else {
        impl_->subsystem = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        impl_->driver = driver ? driver : "";
        if (impl_->driver == "dummy") {
            impl_->openError = "no audio device: SDL's dummy audio driver has none";
        } else {
            want.callback = &Impl::playbackCallback;
            impl_->playback = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (!impl_->playback)
                impl_->openError = "no audio device: " + impl_->driver + " has no playback device (" + SDL_GetError() + ")";
        }
    }
    if (!impl_->openError.empty()) {
        Log::info("audio: " + impl_->openError + "; sound goes nowhere and there is no microphone");
        // The driver is picked when the subsystem starts, so a running one has to quit before
        // openSink can bring up the dummy driver.
        if (impl_->subsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->subsystem = false;
        impl_->openSink();
        if (impl_->playback)
            SDL_PauseAudioDevice(impl_->playback, 0);
        impl_->inputError = impl_->openError;
        return kAudioDeviceUnavailableError;
    }
    want.callback = &Impl::captureCallback;
    // A missing microphone does not fail open: capture stays 0, attach refuses input queues, and
    // playback goes on.
    impl_->capture = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!impl_->capture) {
        impl_->inputError = "no microphone: " + impl_->driver + " has no capture device (" + SDL_GetError() + ")";
        Log::info("audio: " + impl_->inputError);
    }
    // SDL opens devices paused, so the callbacks first run from here on, with the scratch sized
    // and both opens tried.
    SDL_PauseAudioDevice(impl_->playback, 0);
    if (impl_->capture)
        SDL_PauseAudioDevice(impl_->capture, 0);
    return kAudioNoError;
}

void SdlAudioDevice::close() {
    std::vector<std::shared_ptr<SdlQueueStream>> streams;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->subsystem)
            return;
        // Closing waits for SDL's callback thread to end, so the rings are no longer read after it.
        if (impl_->playback)
            SDL_CloseAudioDevice(impl_->playback);
        if (impl_->capture)
            SDL_CloseAudioDevice(impl_->capture);
        impl_->playback = impl_->capture = 0;
        for (auto& effect : impl_->effects)
            effect.active.store(false);
        impl_->effectSamples = {};
        for (auto* slots : {&impl_->outputs, &impl_->inputs})
            for (auto& slot : *slots)
                slot.store(nullptr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->subsystem = false;
        streams.swap(impl_->streams);
    }
    // Ended with the mutex free, since the service on a queue's thread takes it through
    // removeStream. The swap emptied the device's list, so a later detach finds nothing to end a
    // second time.
    for (auto& stream : streams)
        stream->end();
}

std::string SdlAudioDevice::openError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->openError;
}

std::string SdlAudioDevice::inputError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->inputError;
}

bool SdlAudioDevice::hasInput() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->capture != 0;
}

std::string SdlAudioDevice::name() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->driver;
}

OSStatus SdlAudioDevice::attach(const std::shared_ptr<AudioQueueCore>& queue, std::uint64_t generation,
                                std::optional<std::uint64_t> startHostTime) {
    const bool output = queue->direction() == AudioQueueCore::Direction::output;
    std::uint64_t leadIn = 0;
    // The time until a future start, in device frames: 0.5 s gives 22,050. Without a start time,
    // or with one already past, it stays 0.
    if (startHostTime) {
        const std::uint64_t now = Clock::shared().hostTime();
        if (*startHostTime > now)
            leadIn = std::uint64_t(double(*startHostTime - now) * kDeviceRate / 1e9);
    }
    std::lock_guard lock(impl_->mutex);
    if (!(output ? impl_->playback : impl_->capture))
        return kAudioQueueNoDeviceError;
    Slots& slots = output ? impl_->outputs : impl_->inputs;
    auto free = std::find_if(slots.begin(), slots.end(), [](auto& s) { return s.load() == nullptr; });
    if (free == slots.end())
        return kAudioQueueCannotStartError;
    auto stream = SdlQueueStream::create(queue, generation, leadIn);
    if (!stream)
        return kAudioFormatUnsupportedDataFormatError;
    impl_->streams.push_back(stream);
    // The service holds weak pointers, so it keeps neither the device nor the stream alive. When
    // service() returns true the stream is removed by its own address, so a newer stream of the
    // same queue is left alone.
    queue->thread().setService([weakDevice = impl_->weak_from_this(), weakStream = std::weak_ptr(stream)] {
        auto device = weakDevice.lock();
        auto stream = weakStream.lock();
        if (device && stream && stream->service())
            device->release(device->removeStream(nullptr, stream.get()));
    });
    // Published last: the release store pairs with the callback's acquire load, so the callback
    // cannot see the slot before its stream is built and has its service.
    free->store(&stream->slot(), std::memory_order_release);
    return kAudioNoError;
}

std::shared_ptr<SdlQueueStream> SdlAudioDevice::Impl::removeStream(const AudioQueueCore* core,
                                                                   const SdlQueueStream* stream) {
    std::lock_guard lock(mutex);
    // The newest of the queue's: a queue restarted from its stop listener briefly has two.
    for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
        if (it->get() == stream || (core && &(*it)->core() == core)) {
            auto found = *it;
            // base() of a reverse iterator points one past the element found, hence the step back.
            streams.erase(std::prev(it.base()));
            return found;
        }
    }
    return nullptr;
}

// Takes the stream's slot away from SDL's callback and ends it.
void SdlAudioDevice::Impl::release(const std::shared_ptr<SdlQueueStream>& stream) {
    // Null means removeStream found nothing, for instance because another caller took the stream
    // first; whoever removes a stream is the one to end it.
    if (!stream)
        return;
    {
        std::lock_guard lock(mutex);
        Slots& slots = stream->isOutput() ? outputs : inputs;
        for (auto& slot : slots)
            if (slot.load() == &stream->slot())
                slot.store(nullptr, std::memory_order_release);
        // Once the callback has run its course the slot is no longer read. (SDL's callback never
        // takes our lock, so waiting for it here cannot deadlock; holding the lock keeps close() out.)
        if (SDL_AudioDeviceID device = stream->isOutput() ? playback : capture) {
            SDL_LockAudioDevice(device);
            SDL_UnlockAudioDevice(device);
        }
    }
    stream->end();
}

void SdlAudioDevice::detach(AudioQueueCore& queue) {
    // removeStream gives up the mutex before release takes it again; the two cannot be nested, as
    // the mutex is not recursive.
    impl_->release(impl_->removeStream(&queue, nullptr));
}

void SdlAudioDevice::queueChanged(AudioQueueCore& queue) {
    queue.thread().wake();
}

void SdlAudioDevice::playEffect(std::shared_ptr<const std::vector<std::int16_t>> samples) {
    if (!samples || samples->empty())
        return;
    std::lock_guard lock(impl_->mutex);
    if (!impl_->playback)
        return;
    for (std::size_t i = 0; i < kMaxEffects; ++i) {
        EffectSlot& effect = impl_->effects[i];
        // A slot the callback has let go of (or that never played) is free to fill.
        if (effect.active.load(std::memory_order_acquire))
            continue;
        // Relaxed stores are enough here, since the release store to active publishes all three
        // together. The data pointer must be taken before samples is moved away; the move also
        // drops the device's hold on the sound this slot played before.
        effect.data.store(samples->data(), std::memory_order_relaxed);
        effect.size.store(samples->size(), std::memory_order_relaxed);
        effect.position.store(0, std::memory_order_relaxed);
        impl_->effectSamples[i] = std::move(samples);
        effect.active.store(true, std::memory_order_release);
        return;
    }
}

void SdlAudioDevice::stopEffects() {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->playback)
        return;
    for (auto& effect : impl_->effects)
        effect.active.store(false, std::memory_order_release);
    // Once the callback's current run is over no slot is read; only then are the samples dropped.
    SDL_LockAudioDevice(impl_->playback);
    SDL_UnlockAudioDevice(impl_->playback);
    impl_->effectSamples = {};
}

} // namespace platform
