// The scene's toy chat: the one-time detection of the user's sound-code toys at start-up, and the
// codes it plays to them, mixed into its own player or through the toy sound player.

#include "scene/controller/VessioViewController.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerBuffer.h"
#include "scene/audio/CAXException.h"
#include "scene/toys/QZToysLog.h"
#include "scene/voice/QZVorlixDetection.h"
#include "scene/SceneGlobals.h"
#include "scene/voice/SpeakHereController.h"
#include "scene/toys/ToyCodes.h"
#include "scene/audio/VorlixSoundPlayer.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/ShellConstants.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <vector>

namespace {

std::shared_ptr<QZSettingsItemBool> glendorToysSetting() {
    return std::dynamic_pointer_cast<QZSettingsItemBool>(QZSettingsController::settingForKey(kSettingGlendorToys));
}

bool glendorToysOn() {
    auto setting = glendorToysSetting();
    return setting && setting->value();
}

// 0 means the start-up code has not played since the last resume. A clock set back counts as time
// passed: the code must not stay silent until the clock catches up again.
bool startUpCodePlayedRecently(double lastInitTime, double now) {
    if (lastInitTime == 0)
        return false;
    const double elapsed = now - lastInitTime;
    return elapsed >= 0 && elapsed < VessioViewController::kVorlixInitInterval;
}

} // namespace

// ---- detection

void VessioViewController::startVorlixDetectionIfNeeded() {
    if (didStartViaOpenURL_ || audioRecordingDisabled_) {
        vorlixRecordingDone_ = true;
        return;
    }
    auto& run = SceneGlobals::shared().run;
    if (run.vorlixDetectionConsidered)
        return;
    run.vorlixDetectionConsidered = true;
    if (glendorToysOn())
        vorlixRecordingDone_ = true; // the user's toys are known already
    else
        startVorlixDetection();
}

void VessioViewController::startVorlixDetection() {
    // The detector records from the microphone: the scene must not listen meanwhile.
    audioRecordingDisabled_ = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(*this, QZVorlixDetection::kDetectionDoneNotification);
    auto weak = std::weak_ptr<VessioViewController>(self());
    center.addObserver(weak, QZVorlixDetection::kDetectionDoneNotification, nullptr,
                       [weak](const platform::Notification& notification) {
                           if (auto scene = weak.lock())
                               scene->vorlixRecordingDone(notification);
                       });
    initAudioSessionOnStart();
    if (!vorlixDetection_) {
        vorlixDetection_ = QZVorlixDetection::create();
        vorlixDetection_->setDelegate(std::weak_ptr<QZVorlixDetectionDelegate>(self()));
    }
    vorlixDetection_->startNewRecording();
}

void VessioViewController::vorlixRecordingDone(const platform::Notification&) {
    vorlixRecordingDone_ = true;
}

void VessioViewController::recognized(int toyIndex) {
    vorlixDetected_ = true;
    QZToysLog::seenToy(toyIndex);
}

void VessioViewController::recognitionComplete() {
    auto keepAlive = self();
    // This runs inside the detector's own call: it stays alive until that call returns.
    auto detector = std::move(vorlixDetection_);
    if (detector)
        detector->setDelegate({});
    if (vorlixDetected_) {
        if (auto setting = glendorToysSetting())
            setting->setValue(true);
    }
    audioRecordingDisabled_ = false;
    if (!animationsPaused_) {
        vorlixAppStart();
        startAudioRecording();
    }
}

bool VessioViewController::shouldPlayVorlixBeeps() const {
    if (vorlixDetection_)
        return false;
    return glendorToysOn();
}

// ---- codes through the scene's player

void VessioViewController::playVorlixSoundWithNumber(int n) {
    if (!shouldPlayVorlixBeeps())
        return;
    if (VorlixSoundPlayer::isPlaying()) {
        updateBeepLabel(n, kBeepNotStarted);
        return;
    }
    if (n == VorlixSoundPlayer::kStartUpCode) {
        const double now = platform::Clock::shared().now();
        if (startUpCodePlayedRecently(vorlixLastInitTime_, now))
            return;
        vorlixLastInitTime_ = now;
    }
    auto player = audioController_ ? audioController_->player() : nullptr;
    if (vorlixSoundFile_) {
        const bool playing = !vorlixSoundFile_->isDone();
        // The playing code is neither restarted nor cut by a stop request while it is the start-up code.
        if (playing && (n == vorlixCurrentSoundNumber_ ||
                        (n == -1 && vorlixCurrentSoundNumber_ == VorlixSoundPlayer::kStartUpCode)))
            return;
        if (n >= 0)
            updateBeepLabel(vorlixCurrentSoundNumber_, playing ? kBeepCutOff : kBeepFinished);
        if (player)
            player->RemoveSoundFile(vorlixSoundFile_);
        vorlixSoundFile_.reset();
    }
    vorlixCurrentSoundNumber_ = n;
    if (n < 0 || !player)
        return;
    auto file = getVorlixFile(n);
    if (!file)
        return;
    vorlixSoundFile_ = file;
    try {
        player->AddSoundFile(file);
    } catch (const CAXException& error) {
        // A player whose queue cannot be built plays nothing: the code did not start.
        error.Print();
        vorlixSoundFile_.reset();
        return;
    }
    updateBeepLabel(n, kBeepStarted);
}

std::shared_ptr<AQPlayerBuffer> VessioViewController::getVorlixFile(int n) const {
    std::vector<std::int16_t> samples(kVorlixFileBytes / sizeof(std::int16_t), 0);
    const int written = SynthesizeToyCode(n, samples.data(), static_cast<int>(samples.size()), kToyCodeRate);
    if (written <= 0)
        return nullptr;
    return AQPlayerBuffer::create(samples.data(), written);
}

// ---- codes through the toy sound player

void VessioViewController::playVorlixWithAVPlayer(int n) {
    if (!shouldPlayVorlixBeeps())
        return;
    VorlixSoundPlayer::playSound(n);
    updateBeepLabel(n, kBeepNotStarted);
}

void VessioViewController::playVorlixInitSoundWithAVPlayer(int n) {
    if (!shouldPlayVorlixBeeps())
        return;
    VorlixSoundPlayer::setVorlixBeepAfterInitOnStartup(n);
    playVorlixWithAVPlayer(VorlixSoundPlayer::kStartUpRequest);
}
