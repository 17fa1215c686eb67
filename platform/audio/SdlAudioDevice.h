#pragma once

// SdlAudioDevice: the machine's speaker and microphone through SDL2, for the app. Playback and
// capture are opened at 44,100 Hz, mono 16-bit; each queue's format is converted to and from it
// with an SDL audio stream on the queue's own thread. SDL's device callbacks only move samples
// through rings made when a queue starts, and read and write atomics.
//
// Where there is no playback device (a server, a container, SDL's dummy driver, a driver that
// does not start), open() answers kAudioDeviceUnavailableError, writes why to standard error and
// keeps it in openError() for the app log. The device stays usable: output queues then play into
// SDL's dummy driver (nowhere, at the speaker's pace) and input queues cannot start (hasInput() is
// false, so the audio session reports no input). Where only capture is missing, hasInput() is
// false and inputError() says why.
//
// Sound effects are mixed in beside the queues: up to kMaxEffects at once (a further one is
// dropped), each a fixed slot whose samples the device keeps alive while SDL's callback reads
// them; the callback reads and writes atomics only, and a stop waits for its current run.
//
// SDL_AUDIODRIVER selects the driver as usual; SDL's "disk" driver (SDL_DISKAUDIOFILE,
// SDL_DISKAUDIOFILEIN) runs the whole path without sound hardware.

#include "platform/audio/AudioDevice.h"

#include <memory>
#include <string>

namespace platform {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    OSStatus open();
    // Stops feeding every queue and closes SDL's devices. Also done by the destructor.
    void close();

    std::string openError() const;
    std::string inputError() const;

    bool hasInput() const override;
    // SDL's driver ("alsa", "pulseaudio", "disk", "dummy"...); empty before open.
    std::string name() const override;
    OSStatus attach(const std::shared_ptr<detail::AudioQueueCore>& queue, std::uint64_t generation,
                    std::optional<std::uint64_t> startHostTime) override;
    void detach(detail::AudioQueueCore& queue) override;
    void queueChanged(detail::AudioQueueCore& queue) override;
    void playEffect(std::shared_ptr<const std::vector<std::int16_t>> samples) override;
    void stopEffects() override;

    static constexpr std::size_t kMaxEffects = 16;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace platform
