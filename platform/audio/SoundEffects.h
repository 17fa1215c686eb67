#pragma once

// SoundEffects: the sound-effect engine of the mini-games: short sounds decoded once to PCM at
// the device's rate (preload), played with a pitch (by resampling), pan and gain, stopped all at
// once, unloaded, and shut down. The sounds are mixed into the current AudioDevice's output
// beside the audio queues (the virtual device's speaker file holds them).
//
// One shared engine, made on first use and made again after a shut-down. Playing a sound that
// is not loaded loads it first. A process-wide listener hears every play (for tests and tools).
// Main thread only.
//
//   SoundEffects::shared()->preload(path);
//   SoundEffects::shared()->play(path, 1.0f, 0.0f, 1.0f);

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SoundEffects {
public:
    struct Play {
        std::string path;
        float pitch = 1;
        float pan = 0;
        float gain = 1;
        double time = 0; // clock time, seconds since the reference date
    };
    using Listener = std::function<void(const Play&)>;

    static std::shared_ptr<SoundEffects> shared();
    // Test-only: no engine, no listener.
    static void resetForTesting();
    static void setListener(Listener listener);

    // False when the file cannot be read as a sound.
    bool preload(const std::string& path);
    bool isLoaded(const std::string& path) const { return sounds_.contains(path); }
    // Loads the sound first when it is not loaded; nothing when it cannot be.
    void play(const std::string& path, float pitch = 1, float pan = 0, float gain = 1);
    void stopAll();
    void unload(const std::string& path);
    // Drops every sound; the next shared() makes a new engine.
    void shutDown();

    // Samples at the device rate, resampled by pitch and scaled by gain.
    static std::vector<std::int16_t> render(const std::vector<std::int16_t>& samples, float pitch, float gain);

private:
    std::map<std::string, std::shared_ptr<const std::vector<std::int16_t>>> sounds_;
};

} // namespace platform
