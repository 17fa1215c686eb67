/*
 * Keeps short sounds decoded in memory and hands a fresh rendering to the current audio device at
 * each play. Process-wide state holds the shared engine and the listener; play loads the sound if
 * needed, tells the listener, renders at the wanted pitch and gain, and passes the samples on.
 * Nothing here locks, so calls must stay on one thread.
 */
#include "platform/audio/SoundEffects.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ExtAudioFile.h"
#include "platform/foundation/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct State {
    std::shared_ptr<SoundEffects> engine;
    SoundEffects::Listener listener;
};

// Allocated once and never deleted, so it stays usable while other statics are destroyed at exit.
State& state() {
    static auto* s = new State();
    return *s;
}

} // namespace

std::shared_ptr<SoundEffects> SoundEffects::shared() {
    auto& s = state();
    if (!s.engine)
        s.engine = std::make_shared<SoundEffects>();
    return s.engine;
}

void SoundEffects::resetForTesting() {
    state() = State();
}

void SoundEffects::setListener(Listener listener) {
    state().listener = std::move(listener);
}

bool SoundEffects::preload(const std::string& path) {
    if (isLoaded(path))
        return true;
    std::unique_ptr<ExtAudioFile> file;
    if (ExtAudioFile::openURL(path, file) != kAudioNoError)
        return false;
    if (file->setClientDataFormat(AudioStreamFormat::linearPcmInt(AudioDevice::kDeviceRate, 1, 16)) != kAudioNoError)
        return false;
    auto samples = std::make_shared<std::vector<std::int16_t>>();
    std::vector<std::int16_t> chunk(4096);
    while (true) {
        // Set anew each round, because read replaces the room offered with the number of frames
        // decoded. A failed read returns before sounds_ is touched, so no half-loaded sound is
        // kept.
        std::uint32_t frames = static_cast<std::uint32_t>(chunk.size());
        if (file->read(frames, chunk.data()) != kAudioNoError)
            return false;
        if (frames == 0)
            break;
        samples->insert(samples->end(), chunk.begin(), chunk.begin() + frames);
    }
    sounds_[path] = std::move(samples);
    return true;
}

std::vector<std::int16_t> SoundEffects::render(const std::vector<std::int16_t>& samples, float pitch, float gain) {
    if (samples.empty() || pitch <= 0)
        return {};
    const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(samples.size()) / pitch));
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Linear interpolation: at pitch 1.5, output 3 falls at 4.5, halfway between samples 4 and
        // 5. Both indices stop at the last sample.
        const double at = static_cast<double>(i) * pitch;
        const auto k = static_cast<std::size_t>(at);
        const double t = at - static_cast<double>(k);
        const double a = samples[std::min(k, samples.size() - 1)];
        const double b = samples[std::min(k + 1, samples.size() - 1)];
        out[i] = static_cast<std::int16_t>(std::clamp((a + (b - a) * t) * gain, -32768.0, 32767.0));
    }
    return out;
}

void SoundEffects::play(const std::string& path, float pitch, float pan, float gain) {
    if (!preload(path))
        return;
    // Called before the device is looked up, so a play is reported even when there is none.
    if (auto& listener = state().listener)
        listener(Play{path, pitch, pan, gain, Clock::shared().now()});
    // The speaker is mono: the pan is heard nowhere.
    auto rendered = std::make_shared<const std::vector<std::int16_t>>(render(*sounds_[path], pitch, gain));
    if (auto device = AudioSystem::device())
        device->playEffect(std::move(rendered));
}

void SoundEffects::stopAll() {
    if (auto device = AudioSystem::device())
        device->stopEffects();
}

void SoundEffects::unload(const std::string& path) {
    sounds_.erase(path);
}

void SoundEffects::shutDown() {
    stopAll();
    sounds_.clear();
    auto& s = state();
    // The reset may destroy this engine, so it comes after the last use of its members.
    if (s.engine.get() == this)
        s.engine.reset();
}

} // namespace platform
