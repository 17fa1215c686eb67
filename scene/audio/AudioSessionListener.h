#pragma once

// AudioSessionListener: helpers for the app's audio session (category, speaker route, input
// availability) and the single receiver of interruptions, which it forwards to one delegate:
// whoever activated the session last (the scene's audio controller or the lighter scene's sound
// player). Main thread; the session calls it there.

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AudioSessionListenerDelegate {
public:
    virtual ~AudioSessionListenerDelegate() = default;
    // 1: an interruption begins; 0: it ends.
    virtual void asInterruptionListener(std::uint32_t state) = 0;
};

class AudioSessionListener : public platform::Object {
public:
    // Made on first use, with no delegate (SceneGlobals::resetForTesting forgets it).
    static std::shared_ptr<AudioSessionListener> sharedListener();

    // Sends the state to the shared listener's delegate, when there is one.
    static void callDelegate(std::uint32_t state);
    // Not retained; an empty pointer clears it.
    static void setDelegate(std::weak_ptr<AudioSessionListenerDelegate> delegate);
    static std::shared_ptr<AudioSessionListenerDelegate> delegate();

    // Play-and-record when forced or when input is available, else media playback; set only when
    // it differs. A failure prints "couldn't set audio category!".
    static void setCorrectSessionType(bool force);
    // Play-and-record output goes to the speaker by default.
    static void fixAudioRouteIfNeeded();
    static bool hasAudioInput();
    // The session's route; none when it cannot be read.
    static std::optional<std::string> getAudioRoute();
    // The hardware output volume (0 when it cannot be read).
    static float getVolume();
    // Whether the hardware model is one of the first three media players.
    static bool isPodTouch();

    std::string className() const override { return "AudioSessionListener"; }

private:
    std::weak_ptr<AudioSessionListenerDelegate> delegate_;
};
