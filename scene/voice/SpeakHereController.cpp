/*
 * Routes the scene's record and play commands to the recorder and player, and turns audio session
 * callbacks into changes on both. The factories build the object first and set it up afterwards,
 * because the session and settings callbacks hold weak references, which need a shared pointer
 * that already owns the object. A session-only controller has neither recorder nor player, so the
 * methods that use them return early on null. A take is played back by recording, stopping,
 * calling setupPlayerWithRecordBuffer and then play.
 */
#include "scene/voice/SpeakHereController.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/CAXException.h"
#include "scene/SceneConstants.h"
#include "scene/audio/SoundProcessing.h"

#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/ShellConstants.h"

#include "platform/audio/AudioSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"

#include <cstdio>
#include <filesystem>

using platform::AudioSessionProperty;
using platform::AudioSystem;
using platform::NotificationCenter;
using platform::OSStatus;

std::shared_ptr<SpeakHereController> SpeakHereController::create() {
    auto controller = std::make_shared<SpeakHereController>();
    controller->initAudio();
    return controller;
}

std::shared_ptr<SpeakHereController> SpeakHereController::createOnlyAudioSession() {
    auto controller = std::make_shared<SpeakHereController>();
    controller->initAudioSession(kPreferredSampleRate);
    return controller;
}

SpeakHereController::SpeakHereController() = default;

SpeakHereController::~SpeakHereController() {
    NotificationCenter::defaultCenter().removeObserver(*this);
    player_.reset(); // tears its queue down while the recorder it tells is still there
    recorder_.reset();
}

// Order matters: the player takes the recorder in its constructor, the silence setting goes to the
// recorder's processor, and the session rate is read from the player's data format, which must be
// set first.
void SpeakHereController::initAudio() {
    recorder_ = std::make_shared<AQRecorder>();
    player_ = std::make_shared<AQPlayer>(recorder_);
    setSilenceListeningTimeFromSettings();
    player_->SetDataFormat(AQPlayer::SetupPlaybackFormat());
    initAudioSession(player_->DataFormat().sampleRate);
    // The callback holds the controller weakly, so the registration does not keep it alive; once
    // it is gone, lock() gives null and the notice is ignored.
    NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), kQZSettingChangedNotification, nullptr,
        [weak = weakAs<SpeakHereController>()](const platform::Notification& notification) {
            if (auto self = weak.lock())
                self->appSettingChange(notification);
        });
    playbackWasInterrupted_ = false;
    playbackWasPaused_ = false;
}

void SpeakHereController::initAudioSession(double preferredRate) {
    auto& session = AudioSystem::session();
    // The interruption callback captures no controller. It goes through the static callDelegate,
    // so a session initialised by an earlier controller still reports to the delegate set now.
    const OSStatus status =
        session.initialize([](std::uint32_t state) { AudioSessionListener::callDelegate(state); });
    if (status != platform::kAudioNoError && status != platform::kAudioSessionAlreadyInitializedError) {
        std::fprintf(stderr, "ERROR INITIALIZING AUDIO SESSION! %d\n", int(status));
        return;
    }
    setPreferredSampleRate(preferredRate);
    setCorrectSessionType(false);
    AudioSessionListener::fixAudioRouteIfNeeded();
    // Every controller listens for itself (held weakly): a session set up by a controller that is
    // gone (the short-lived one made at start) must still reach the one that plays.
    addSessionListeners();
    // On an error the member keeps its earlier value, which is false for a new controller.
    bool available = false;
    if (OSStatus error = session.audioInputAvailable(available))
        std::fprintf(stderr, "ERROR GETTING INPUT AVAILABILITY! %d\n", int(error));
    else
        audioInputAvailable_ = available;
    activateAudioSession(true);
}

void SpeakHereController::addSessionListeners() {
    auto& session = AudioSystem::session();
    for (AudioSessionProperty property :
         {AudioSessionProperty::audioRouteChange, AudioSessionProperty::audioInputAvailable}) {
        const OSStatus status = session.addPropertyListener(
            property, [weak = weakAs<SpeakHereController>()](AudioSessionProperty changed,
                                                             const platform::Value& value) {
                if (auto self = weak.lock())
                    self->audioSessionPropertyChanged(changed, value);
            });
        // A refused property is printed and the loop goes on, so one failed registration does not
        // cost the other.
        if (status != platform::kAudioNoError)
            std::fprintf(stderr, "ERROR ADDING AUDIO SESSION PROP LISTENER! %d\n", int(status));
    }
}

void SpeakHereController::setPreferredSampleRate(double rate) {
    AudioSystem::session().setPreferredHardwareSampleRate(rate);
}

void SpeakHereController::resetPreferredSampleRate() {
    setPreferredSampleRate(kPreferredSampleRate);
}

// The delegate is set before the session is activated, so it is already in place for an
// interruption reported during activation.
void SpeakHereController::activateAudioSession(bool active, bool doSetActive) {
    if (active)
        AudioSessionListener::setDelegate(weakAs<SpeakHereController>());
    else
        AudioSessionListener::setDelegate({});
    if (doSetActive)
        AudioSystem::session().setActive(active);
}

// Goes beyond the session type: this controller also becomes the delegate and the session is
// activated.
void SpeakHereController::setCorrectSessionType(bool forcePlayAndRecord) {
    AudioSessionListener::setCorrectSessionType(forcePlayAndRecord);
    activateAudioSession(true);
}

void SpeakHereController::record(const std::shared_ptr<platform::Object>&) {
    if (!recorder_)
        return;
    if (recorder_->IsRunning())
        stopRecord();
    else
        recorder_->StartRecording(dataFilePath(kRecordFileName));
}

void SpeakHereController::stopRecord() {
    if (!recorder_)
        return;
    try {
        recorder_->StopRecording();
    } catch (const CAXException& e) {
        e.Print(); // the recorder is stopped all the same
    }
}

std::string SpeakHereController::dataFilePath(const std::string& name) {
    return (std::filesystem::path(platform::Sandbox::documentsPath()) / name).string();
}

// Three cases meet here. A running, unpaused player is stopped without a notice; a running player
// with the paused flag is resumed with StartQueue(true); an idle one is started with
// StartQueue(false), provided its queue is ready. The notice at the end announces a successful
// start, so each failure path has to return before it.
void SpeakHereController::play(const std::shared_ptr<platform::Object>&) {
    if (!player_)
        return;
    auto self = shared_from_this(); // an observer of the notice may release the controller
    try {
        if (player_->IsRunning()) {
            if (!playbackWasPaused_) {
                stopPlayQueue();
                return;
            }
            if (player_->StartQueue(true) != platform::kAudioNoError)
                return;
        } else {
            // A queue that could not be built was reported where it failed.
            if (!player_->queueReady())
                return;
            activateAudioSession(true);
            if (const OSStatus status = player_->StartQueue(false)) {
                std::fprintf(stderr, "ERROR STARTING AUDIO QUEUE! %d\n", int(status));
                return;
            }
        }
    } catch (const CAXException& e) {
        e.Print();
        player_->TearDownQueue(true);
        return;
    }
    NotificationCenter::defaultCenter().post(kPlaybackQueueResumedNotification, self);
}

// The teardown is outside the running check, so a queue that was prepared but not started goes
// too.
void SpeakHereController::stopPlayQueue() {
    if (!player_)
        return;
    if (player_->IsRunning())
        player_->StopQueue();
    player_->TearDownQueue(true);
}

void SpeakHereController::pausePlayQueue() {
    if (!player_)
        return;
    player_->PauseQueue();
    // This flag makes play() resume a player that still reports IsRunning; without it the same
    // call would stop it and tear the queue down.
    playbackWasPaused_ = true;
}

void SpeakHereController::setupPlayerWithRecordBuffer() {
    if (!player_ || !recorder_)
        return;
    try {
        // The old queue goes first, so if the set-up throws, the previous sound is not left ready
        // to play.
        player_->TearDownQueue(true);
        player_->SetupForProcessedVoice(recorder_->processor());
    } catch (const CAXException& e) {
        e.Print(); // the player stays idle, with no queue
    }
}

void SpeakHereController::appSettingChange(const platform::Notification& notification) {
    // A notification with no object, or one of another type, casts to null and is ignored, as are
    // settings with other keys.
    auto item = std::dynamic_pointer_cast<QZSettingsItem>(notification.object);
    if (item && item->settingKey() == kSettingLongerListen)
        setSilenceListeningTimeFromSettings();
}

void SpeakHereController::setSilenceListeningTimeFromSettings() {
    if (!recorder_)
        return;
    auto item = std::dynamic_pointer_cast<QZSettingsItemBool>(
        QZSettingsController::settingForKey(kSettingLongerListen));
    // A setting that is missing or is not a bool item counts as false.
    recorder_->processor()->SetLongerSilence(item && item->value());
}

void SpeakHereController::asInterruptionListener(std::uint32_t state) {
    // Observers of the notices below may release the controller; this reference keeps it alive
    // until the flags are written.
    auto self = shared_from_this();
    if (state == platform::kAudioSessionBeginInterruption) {
        if (recorder_ && recorder_->IsRunning()) {
            recordingWasInterrupted_ = true;
            stopRecord();
        }
        if (player_ && player_->IsActive()) {
            player_->TearDownQueue(true);
            NotificationCenter::defaultCenter().post(kPlaybackQueueStoppedNotification, self);
            NotificationCenter::defaultCenter().post(kQZAudioSessionBeginInterruptionNotification);
            playbackWasInterrupted_ = true;
        }
        return;
    }
    if (state != platform::kAudioSessionEndInterruption)
        return;
    if (recordingWasInterrupted_) {
        // record() is a toggle: it starts the recorder here because the beginning of the
        // interruption stopped it.
        record();
        recordingWasInterrupted_ = false;
    }
    playbackWasInterrupted_ = false;
}

void SpeakHereController::audioSessionPropertyChanged(AudioSessionProperty property,
                                                      const platform::Value& value) {
    if (property == AudioSessionProperty::audioRouteChange) {
        AudioSessionListener::fixAudioRouteIfNeeded();
        return;
    }
    if (property != AudioSessionProperty::audioInputAvailable)
        return;
    auto self = shared_from_this();
    // The availability is stored and the session type chosen again before the delegate is told, so
    // the delegate reads the new value from a session already adjusted.
    audioInputAvailable_ = value.asBool();
    AudioSessionListener::getAudioRoute();
    setCorrectSessionType(false);
    if (auto d = delegate())
        d->audioInputChanged(*this);
}
