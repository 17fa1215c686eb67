#pragma once

// SpeakHereController: the scene's audio controller. It owns one recorder and one player (the
// player tells the recorder when to stop and resume listening), sets up and keeps the app's audio
// session, handles interruptions and route and input changes, and offers the scene's record and
// play toggles. Main thread.
//
//   auto audio = SpeakHereController::create();
//   audio->setDelegate(scene);
//   audio->record();                          // the microphone listens
//   ... audio->recorder()->talkReady() ...
//   audio->record();                          // stops it
//   audio->setupPlayerWithRecordBuffer();     // the player's source: the processed voice
//   audio->play();
//
// Failure: the audio engine's CAXException stops here: it is printed ("Error: %s (%s)\n") and the
// player is left idle, not active; a recorder that fails to start or stop is left stopped.

#include "scene/audio/AudioSessionListener.h"

#include "platform/audio/AudioSession.h"
#include "platform/core/Object.h"
#include "platform/foundation/Notification.h"

#include <memory>
#include <string>

class AQPlayer;
class AQRecorder;
class SpeakHereController;

class SpeakHereControllerDelegate {
public:
    virtual ~SpeakHereControllerDelegate() = default;
    // Input availability changed (read it from the controller). Answers false when not implemented.
    virtual bool audioInputChanged(SpeakHereController& controller) {
        (void)controller;
        return false;
    }
};

class SpeakHereController : public platform::Object, public AudioSessionListenerDelegate {
public:
    static constexpr double kPreferredSampleRate = 44100;
    static constexpr const char* kRecordFileName = "recordedFile.caf";

    // The recorder and the player, the silence setting, the 44,100 Hz playback format, the session
    // (at that rate), and the observer of "qzsettingchanged".
    static std::shared_ptr<SpeakHereController> create();
    // Only the session set-up, at 44,100 Hz, without recorder and player.
    static std::shared_ptr<SpeakHereController> createOnlyAudioSession();

    SpeakHereController();
    ~SpeakHereController() override;

    // Initialises the session (one already initialised is accepted; another failure prints
    // "ERROR INITIALIZING AUDIO SESSION! %d\n" and ends the set-up), sets the rate, the category
    // and the speaker route, listens for route and input changes, reads input availability and
    // activates the session.
    void initAudioSession(double preferredRate);
    void setPreferredSampleRate(double rate);
    void resetPreferredSampleRate();
    // The controller becomes the session listener's delegate (or none); with doSetActive the
    // session is (de)activated too.
    void activateAudioSession(bool active) { activateAudioSession(active, true); }
    void activateAudioSession(bool active, bool doSetActive);
    void setCorrectSessionType(bool forcePlayAndRecord);

    // Toggles the recorder: stops it when it runs, else starts it on the documents file
    // "recordedFile.caf" (nothing is written to it).
    void record(const std::shared_ptr<platform::Object>& sender = nullptr);
    void stopRecord();
    static std::string dataFilePath(const std::string& name);

    // Starts the player (posting "playbackQueueResumed"), or stops it when it runs unpaused.
    void play(const std::shared_ptr<platform::Object>& sender = nullptr);
    void stopPlayQueue();
    void pausePlayQueue();
    // The player's main source becomes the recorder's processed voice.
    void setupPlayerWithRecordBuffer();

    // "qzsettingchanged": "longer_silence_listen" sets the processor's silence limit at once.
    void appSettingChange(const platform::Notification& notification);
    void setSilenceListeningTimeFromSettings();

    // AudioSessionListenerDelegate: a beginning stops the recorder and the player; an end restarts
    // the recorder only.
    void asInterruptionListener(std::uint32_t state) override;
    // A session property changed (on the main thread).
    void audioSessionPropertyChanged(platform::AudioSessionProperty property, const platform::Value& value);

    const std::shared_ptr<AQPlayer>& player() const { return player_; }
    const std::shared_ptr<AQRecorder>& recorder() const { return recorder_; }
    bool recordingWasInterrupted() const { return recordingWasInterrupted_; }
    void setRecordingWasInterrupted(bool interrupted) { recordingWasInterrupted_ = interrupted; }
    bool playbackWasInterrupted() const { return playbackWasInterrupted_; }
    void setPlaybackWasInterrupted(bool interrupted) { playbackWasInterrupted_ = interrupted; }
    bool playbackWasPaused() const { return playbackWasPaused_; }
    bool audioInputAvailable() const { return audioInputAvailable_; }
    void setAudioInputAvailable(bool available) { audioInputAvailable_ = available; }
    // Not retained.
    std::shared_ptr<SpeakHereControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SpeakHereControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string className() const override { return "SpeakHereController"; }

private:
    void initAudio();
    void addSessionListeners();

    std::shared_ptr<AQPlayer> player_;
    std::shared_ptr<AQRecorder> recorder_;
    bool recordingWasInterrupted_ = false;
    bool playbackWasInterrupted_ = false;
    bool playbackWasPaused_ = false;
    bool audioInputAvailable_ = false;
    std::weak_ptr<SpeakHereControllerDelegate> delegate_;
};
