#pragma once

// VorlixSoundPlayer: plays one toy code at a time on a queue of its own, at once or from an exact
// host time, and chains a follow-up code when one ends normally. One shared instance, made on
// first use by the class methods (SceneGlobals::resetForTesting drops it).
//
// A request while a code plays is dropped, not queued. The number -42 asks for the start-up code:
// it plays the sound of code 218 while reporting -42, and when it ends normally the beep after
// start-up (which stays set) follows; any other code that ends normally is followed by the next
// beep, which is then cleared. A code that is stopped chains nothing.
//
// Main thread only; the end of a code reaches it on the main run loop.

#include "scene/audio/AQPlayerFromBuffer.h"

#include "platform/audio/AudioQueue.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>

class VorlixSoundPlayer : public platform::Object, public AQPlayerFromBufferDelegate {
public:
    static constexpr int kStartUpRequest = -42;
    static constexpr int kStartUpCode = 218;
    // 1.25 s of 16-bit samples at 44,100 Hz: the code, then silence.
    static constexpr int kSoundBytes = 110250;

    static std::shared_ptr<VorlixSoundPlayer> sharedPlayer();

    // Class methods, through the shared instance.
    static void playSound(int n) { playSound(n, std::nullopt); }
    static void playSound(int n, std::optional<platform::AudioTimeStamp> startTime);
    static void stopSound();
    static bool isPlaying();
    static int getCurrentBeep();
    static void setVorlixBeepAfterInitOnStartup(int n);
    static int getVorlixBeepAfterInitOnStartup();
    static void setVorlixNextBeep(int n);

    // Plays code n (or the start-up code for -42) unless a code plays; a refused number (above
    // 255, negative other than -42) leaves the player idle.
    void playSoundWithNumber(int n, std::optional<platform::AudioTimeStamp> startTime = std::nullopt);
    // Deletes the player (no end is reported for it); currentBeep -1.
    void stopCurrentSound();
    // A player exists and its queue runs.
    bool isSoundPlaying() const;
    // The number playing, -1 when stopped.
    int currentBeep() const { return currentBeep_; }

    // kSoundBytes of zero-filled 16-bit samples with code n's sound at the start; none when n is
    // refused.
    static std::optional<platform::Data> getVorlixFileData(int n);

    // Plays the data at 44,100 Hz from the start time (now without one). A player that cannot be
    // built or started is deleted again and the player stays idle: a queue failure is printed,
    // never thrown to the caller.
    void playVorlixSound(platform::Data data, std::optional<platform::AudioTimeStamp> startTime);

    // The end of a code. Reports of a player that is no longer the current one are ignored: a
    // code started since must not be cut by the end of the one before.
    bool aqPlayerDidFinish(const std::shared_ptr<AQPlayerFromBuffer>& player, bool finished) override;

    void audioPlayerBeginInterruption() { stopCurrentSound(); }

    const std::shared_ptr<AQPlayerFromBuffer>& vorlixSound() const { return vorlixSound_; }

    // Test-only: the rate the player's queue is asked for (44,100 Hz); an unusable one makes the
    // queue fail to build.
    void setPlaybackRateForTesting(int rate) { playbackRate_ = rate; }

private:
    std::shared_ptr<AQPlayerFromBuffer> vorlixSound_;
    int currentBeep_ = -1;
    int playbackRate_ = 44100;
};
