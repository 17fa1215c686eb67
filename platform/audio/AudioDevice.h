#pragma once

// AudioDevice: the speaker and microphone that audio queues play and record through. The app
// installs an SdlAudioDevice; tests and headless runs a VirtualAudioDevice on the manual clock
// (AudioSystem holds the current one). The queue side of the interface is the library's own:
// only AudioQueue calls attach, detach and queueChanged.

#include "platform/audio/AudioStatus.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace detail {
class AudioQueueCore;
}

// A device that could not be opened (no sound hardware, no driver).
constexpr OSStatus kAudioDeviceUnavailableError = OSStatus(fourCharCode("nodv"));

class AudioDevice : public Object {
public:
    // The device's speaker and microphone rate.
    static constexpr int kDeviceRate = 44100;

    // Whether input queues can record (a microphone is there).
    virtual bool hasInput() const = 0;
    // "virtual", or the SDL driver's name.
    virtual std::string name() const = 0;

    // The queue side, called by AudioQueue only.
    //
    // Begins feeding a started queue at startHostTime (now when absent or past), tagged with the
    // queue's run generation: the device passes it back on every call so that calls meant for an
    // earlier run are ignored. Answers a status; on failure the queue is not attached.
    virtual OSStatus attach(const std::shared_ptr<detail::AudioQueueCore>& queue, std::uint64_t generation,
                            std::optional<std::uint64_t> startHostTime) = 0;
    // Stops feeding the queue at once. May be called from the queue's callback; never waits for it.
    virtual void detach(detail::AudioQueueCore& queue) = 0;
    // Buffers were enqueued, or a pause, resume or drain was asked: an idle device looks again.
    virtual void queueChanged(detail::AudioQueueCore& queue) = 0;

    // The sound-effect side, called by SoundEffects only: mono samples at kDeviceRate mixed into
    // the output beside the queues from now on, and every such sound cut off now. A device that
    // plays no effects ignores both.
    virtual void playEffect(std::shared_ptr<const std::vector<std::int16_t>> samples) { (void)samples; }
    virtual void stopEffects() {}
};

} // namespace platform
