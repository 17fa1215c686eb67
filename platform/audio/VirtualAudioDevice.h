#pragma once

// VirtualAudioDevice: a microphone and a speaker in clock time, for tests and headless runs,
// driven by a ManualClock.
//
// The microphone plays a sound file from the moment the device opens: an input queue started at
// time t records the file from t on, converted to the queue's format, one buffer per
// buffer-duration of clock time, and silence after the file's end. The speaker mixes what the
// output queues play (at their volume), converted to 44,100 Hz, into a mono 16-bit WAV, each
// buffer at the clock time it played; silence where nothing plays. The file takes its name when
// the device closes.
//
// Every buffer boundary is an alarm on the clock. The alarm hands the buffer to the queue's
// thread and waits until the callback has returned (the running listeners likewise), so the
// clock does not move while a callback runs and a run repeats exactly. Callbacks must therefore
// never wait for the thread that drives the clock.
//
//   VirtualAudioDevice::Options options;
//   options.micPath = dir.file("voice.wav");
//   options.speakerPath = dir.file("speaker.wav");
//   std::shared_ptr<VirtualAudioDevice> device;
//   VirtualAudioDevice::open(options, device);
//   AudioSystem::setDevice(device);
//   ... RunLoop::main().runFor(3.0); device->close();

#include "platform/audio/AudioDevice.h"

#include <memory>
#include <string>

namespace platform {

class ManualClock;

class VirtualAudioDevice final : public AudioDevice {
public:
    struct Options {
        std::string micPath;     // a sound file ExtAudioFile reads; empty: the microphone hears silence
        std::string speakerPath; // the WAV to write; empty: what plays is dropped
        bool hasInput = true;    // false: a device without microphone (input queues cannot start)
    };

    // Sample rates a microphone records at: a file outside them is refused, since the microphone
    // holds its whole file converted to each queue's rate (a 1 Hz file would become gigabytes).
    static constexpr double kMinMicRate = 8000;
    static constexpr double kMaxMicRate = 192000;

    // On the given clock, or on the shared one, which must then be a ManualClock
    // (kAudioDeviceUnavailableError otherwise). A microphone file that cannot be read answers its
    // status ("nof?", "dta?"), one at a rate no microphone has "fmt?"; a speaker file that cannot
    // be made answers the writer's. `problem`, when given, then says which file and why in words
    // ("cannot read microphone file 'in.wav': no such file").
    static OSStatus open(const Options& options, std::shared_ptr<VirtualAudioDevice>& device,
                         std::shared_ptr<ManualClock> clock = nullptr, std::string* problem = nullptr);
    ~VirtualAudioDevice() override;

    // Effects go into the speaker file at the clock time they are played.
    void playEffect(std::shared_ptr<const std::vector<std::int16_t>> samples) override;
    void stopEffects() override;

    // Writes the speaker file up to the current clock time and gives it its name; queues are no
    // longer fed. Later calls do nothing. Also done by the destructor.
    OSStatus close();

    // Test hook: the k-th queue start from now (1: the next one) answers kAudioQueueCannotStartError.
    void refuseStart(unsigned k);

    const std::shared_ptr<ManualClock>& clock() const;
    // The clock's host time when the device opened: the microphone file's and the speaker file's
    // first sample.
    std::uint64_t originHostTime() const;

    bool hasInput() const override;
    std::string name() const override { return "virtual"; }
    OSStatus attach(const std::shared_ptr<detail::AudioQueueCore>& queue, std::uint64_t generation,
                    std::optional<std::uint64_t> startHostTime) override;
    void detach(detail::AudioQueueCore& queue) override;
    void queueChanged(detail::AudioQueueCore& queue) override;

    struct Impl;
    explicit VirtualAudioDevice(std::shared_ptr<Impl> impl);

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace platform
