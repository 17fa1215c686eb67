#pragma once

// AQSoundPlayer: the lighter scene's sound output: a second player, without recorder, whose file
// sources the scene adds. It keeps the audio session active while it lives and takes the
// session's interruptions when it activated it last ("AQInterruptionListenerChanged", object:
// the sound player, says so). Main thread.

#include "scene/audio/AudioSessionListener.h"

#include "platform/audio/AudioStatus.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

class AQPlayer;

class AQSoundPlayer : public platform::Object, public AudioSessionListenerDelegate {
public:
    // A player at the 44,100 Hz playback format, the session's category and speaker route, and
    // the session activated.
    static std::shared_ptr<AQSoundPlayer> create();

    AQSoundPlayer();
    // Deactivates the session when it is active.
    ~AQSoundPlayer() override;

    // The delegate of the session listener becomes this object (or none) and the session is
    // (de)activated; on success audioSessionActive follows and an activation posts
    // "AQInterruptionListenerChanged"; on failure audioSessionActive is the opposite of `active`.
    void activateAudioSession(bool active);
    bool audioSessionActive() const { return audioSessionActive_; }

    const std::shared_ptr<AQPlayer>& player() const { return player_; }
    void stopPlayQueue();
    // Activates the session when needed and starts the player, posting "playbackQueueResumed";
    // a failure prints "ERROR STARTING AUDIO QUEUE! %d\n".
    void startPlayQueue(bool resume);
    void pausePlayQueue();
    // Stops a running player, else starts it.
    void playToggle();
    void setQueueVolume(float volume);
    // The file becomes the player's main source, played at the volume.
    void playSoundFromFile(const std::string& path) { playSoundFromFile(path, 1.0f); }
    void playSoundFromFile(const std::string& path, float volume);

    // A beginning posts "playbackQueueStopped" when the player runs; the end resumes it.
    void asInterruptionListener(std::uint32_t state) override;

    bool playbackWasInterrupted() const { return playbackWasInterrupted_; }
    bool playbackWasPaused() const { return playbackWasPaused_; }

    std::string className() const override { return "AQSoundPlayer"; }

private:
    void initAudio();

    std::shared_ptr<AQPlayer> player_;
    bool playbackWasInterrupted_ = false;
    bool playbackWasPaused_ = false;
    bool audioSessionActive_ = false;
};
