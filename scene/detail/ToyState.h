#pragma once

// The toy chat's process-wide state; it lives in SceneGlobals. Main thread only.

#include <memory>

class VorlixSoundPlayer;

struct ToyState {
    // Made on first use by VorlixSoundPlayer's class methods.
    std::shared_ptr<VorlixSoundPlayer> soundPlayer;
    // The code played after the start-up code when that ends normally; stays set once played.
    int beepAfterInitOnStartup = -1;
    // The code played after the next code that ends normally; cleared once played.
    int nextBeep = -1;
};
