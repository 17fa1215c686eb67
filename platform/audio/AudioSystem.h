#pragma once

// AudioSystem: the process-wide audio state in one place: the current AudioDevice that queues
// start on, and the shared AudioSession.
//
// The app installs its device at launch (an SdlAudioDevice, or a VirtualAudioDevice for headless
// runs). Until one is installed, queues run on a VirtualAudioDevice without microphone file or
// speaker file, made for the shared clock when that is a ManualClock (and made again when a test
// installs another clock); on a real clock there is no device and starts answer "dev?".

#include <memory>

namespace platform {

class AudioDevice;
class AudioSession;

class AudioSystem {
public:
    // Thread-safe.
    static std::shared_ptr<AudioDevice> device();
    // Installs the device that later starts use (null for the default); queues already running
    // stay on theirs. The session's input availability follows the new device.
    static void setDevice(std::shared_ptr<AudioDevice> device);

    static AudioSession& session();

    // Test-only: no installed device, and a fresh session.
    static void resetForTesting();
};

} // namespace platform
