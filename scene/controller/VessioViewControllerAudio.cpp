// The scene's side of the listen-and-repeat loop, and everything else of the scene that reaches
// into the audio engine. The engine works on its own threads; the scene only polls its flags
// every 0.1 s on the main run loop and toggles it from there.

#include "scene/controller/VessioViewController.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerBuffer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/CAXException.h"
#include "scene/voice/SceneRecorder.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/SpeakHereController.h"
#include "scene/voice/TalkAnimation.h"

#include "platform/core/ValueObject.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/ImageView.h"

#include <cstdio>

namespace {

// Each key names one delayed call. Scheduling and cancelling must use the same constant, or a
// cancelled poll would go on running.
constexpr const char* kListenPollKey = "checkIfDoneRecording";
constexpr const char* kTalkPollKey = "checkIfDonePlaying";
constexpr const char* kResumeListeningKey = "resumeListeningFlag";
constexpr const char* kRestartRecorderKey = "startRecordingAfterInt";

bool isPlaying(const std::shared_ptr<SoundAnimation>& animation) {
    return animation && !animation->animationPaused();
}

} // namespace

// ---- the audio controller

std::shared_ptr<SpeakHereController> VessioViewController::createAudioController() {
    // talkAnimation_ must be set up before this runs, because the processor is given whatever it
    // holds at this moment. The delegate is handed over weakly, so the controller does not keep
    // the scene alive.
    auto controller = SpeakHereController::create();
    if (auto recorder = controller->recorder())
        recorder->processor()->setTalkAnimation(talkAnimation_);
    controller->setDelegate(std::weak_ptr<SpeakHereControllerDelegate>(self()));
    return controller;
}

void VessioViewController::observePlaybackQueueStarted() {
    auto weak = std::weak_ptr<VessioViewController>(self());
    // The handler holds a weak pointer, so a notification that arrives after the scene is gone
    // does nothing.
    platform::NotificationCenter::defaultCenter().addObserver(
        weak, "playbackQueueStarted", nullptr, [weak](const platform::Notification& n) {
            auto scene = weak.lock();
            if (!scene)
                return;
            auto date = std::dynamic_pointer_cast<platform::ValueObject>(n.object);
            auto when = date ? date->value().date() : std::nullopt;
            // The player's own start time is preferred, as it leaves out the delay of delivery;
            // the present time stands in when the notification carries no date.
            scene->playbackQueueStarted(when ? when->seconds : platform::Clock::shared().now());
        });
}

bool VessioViewController::audioInputAvailable() const {
    return audioController_ && audioController_->audioInputAvailable();
}

bool VessioViewController::recorderRunning() const {
    return audioController_ && audioController_->recorder() && audioController_->recorder()->IsRunning();
}

// Asks the player for IsActive, where playerQueueRunning asks for IsRunning. The end of a repeat
// and the stopping of sounds depend on this one, sound sync and input changes on the other.
bool VessioViewController::playerActive() const {
    return audioController_ && audioController_->player() && audioController_->player()->IsActive();
}

bool VessioViewController::playerQueueRunning() const {
    return audioController_ && audioController_->player() && audioController_->player()->IsRunning();
}

// record() on the audio controller is a toggle: the same call starts and stops. Without the test
// this method would start a stopped recorder.
void VessioViewController::stopRecorderIfRunning() {
    if (recorderRunning())
        audioController_->record();
}

void VessioViewController::releaseAudioSession(bool wasPaused) {
    if (!audioController_)
        return;
    audioController_->activateAudioSession(false, false);
    if (!wasPaused)
        audioController_->activateAudioSession(false, true);
}

// Clears the interruption first, because checkIfDoneRecording does nothing but wait while that
// flag is set. animationsPaused_ must already be false, or recordAudio returns at once and
// listening stays off.
void VessioViewController::resumeAudio() {
    if (audioController_) {
        audioController_->setRecordingWasInterrupted(false);
        audioController_->resetPreferredSampleRate();
        audioController_->setCorrectSessionType(false);
    }
    if (!recorderRunning())
        recordAudio(false);
}

// The controller lives just for this call and is not stored in audioController_, so no recorder or
// player is left behind for the scene.
void VessioViewController::initAudioSessionOnStart() {
    auto controller = SpeakHereController::createOnlyAudioSession();
    controller->activateAudioSession(false, false);
}

void VessioViewController::setLoopingStartEndEnabled(bool enabled) {
    if (audioController_ && audioController_->player())
        audioController_->player()->setLoopOn(enabled);
}

void VessioViewController::stopPlayingAllAudioTracks() {
    if (!audioController_)
        return;
    if (vorlixSoundFile_) {
        if (auto player = audioController_->player())
            player->RemoveSoundFile(vorlixSoundFile_);
        vorlixSoundFile_.reset();
    }
    stopPlayingAudio();
    // Called even after stopPlayingAudio, which does nothing unless the player is active.
    audioController_->stopPlayQueue();
}

// ---- the animation delegate

bool VessioViewController::animationPlaySound(const std::string& path) {
    if (talkAnimation_)
        talkAnimation_->setAnimationPaused(true);
    if (!audioController_)
        return true;
    auto player = audioController_->player();
    if (!player)
        return true;
    try {
        // play() toggles like record(): here it stops the running sound, and the call after
        // OpenSoundFile starts the new one. The old queue is torn down in between, before the new
        // file is opened.
        if (player->IsRunning())
            play();
        player->TearDownQueue(true);
        player->OpenSoundFile(path);
        play();
    } catch (const CAXException& error) {
        // A file that cannot be opened or played costs the sound but not the animation: the method
        // still returns true.
        error.Print();
    }
    return true;
}

void VessioViewController::play() {
    if (audioController_)
        audioController_->play();
    updateStatus();
}

// Counts just the root sound file. Additional sounds may keep the queue running after it is done,
// and the animation must not wait for those.
std::optional<bool> VessioViewController::animationIsAudioPlaying() {
    if (playerQueueRunning() && rootSoundFile_ && !rootSoundFile_->isDone())
        return true;
    return false;
}

// The last stage has begun once looping is off, which setLoopingStartEndEnabled controls. Without
// a player the answer is false.
std::optional<bool> VessioViewController::animationIsAudioFinishingStage() {
    if (!audioController_ || !audioController_->player())
        return false;
    return !audioController_->player()->loopOn();
}

void VessioViewController::playbackQueueStarted(double referenceDateSeconds) {
    // The player's thread: the start time was taken there; the animation is told on the main loop.
    auto weak = std::weak_ptr<VessioViewController>(self());
    platform::RunLoop::main().post([weak, referenceDateSeconds] {
        auto scene = weak.lock();
        if (!scene)
            return;
        auto current = scene->currAnimation_.lock();
        // Tested on the main loop and not when posting, since the current animation may have
        // changed or been synchronised in the meantime.
        if (current && current->waitingForSoundSync())
            current->doSoundSyncWithTimeInterval(referenceDateSeconds);
    });
}

// For an animation that begins waiting when the queue already runs: the start notification may
// have passed, so the present time is used instead.
void VessioViewController::doAnimationSoundSyncIfAudioPlayerRunning() {
    auto current = currAnimation_.lock();
    if (current && current->waitingForSoundSync() && playerQueueRunning())
        current->doSoundSyncWithTimeInterval(platform::Clock::shared().now());
}

// ---- starting and stopping listening

void VessioViewController::startAudioRecordingSession() {
    startVorlixDetectionIfNeeded();
    // recordAudio sets the flag once it gets past its pause and disabled tests, even if no input
    // is available. A start refused by those tests can therefore be tried again, while a later
    // call after a real attempt does nothing here.
    if (audioController_ && !didStartAudioRecording_)
        startAudioRecording();
}

void VessioViewController::startAudioRecording() {
    if (audioRecordingDisabled_)
        return;
    // Requested before listening starts, so sound left from earlier is not repeated as a new
    // utterance.
    signalClearSoundProcessingBuffer();
    if (!audioController_)
        return;
    if (recorderRunning())
        startRecordingLoop();
    else
        record();
}

// Both polls are cancelled first, or every restart would add another chain of checks beside the
// old one. The first check runs at once, not after the interval.
void VessioViewController::startRecordingLoop() {
    cancelRecordingLoop();
    checkIfDoneRecording();
}

void VessioViewController::cancelRecordingLoop() {
    cancelPerform(kListenPollKey);
    cancelPerform(kTalkPollKey);
}

void VessioViewController::stopAudioRecording() {
    cancelRecordingLoop();
    // A restart scheduled by checkForListeningAnimationInteruption would otherwise switch the
    // recorder on again after this stop.
    cancelPerform(kRestartRecorderKey);
    stopRecorderIfRunning();
}

// Toggles the recorder, so a call while it runs stops it; the polling then starts only if it is
// running afterwards. While animations are paused or recording is disabled nothing changes.
void VessioViewController::recordAudio(bool runAppLoop) {
    if (animationsPaused_ || audioRecordingDisabled_)
        return;
    auto keepAlive = self();
    didStartAudioRecording_ = true;
    if (!audioController_)
        return;
    // Input is required for starting only. A running recorder must still be stoppable after the
    // microphone has gone.
    if (!recorderRunning() && !audioController_->audioInputAvailable())
        return;
    audioController_->record();

    bool listen = true;
    auto current = currAnimation_.lock();
    // An animation that is playing its own sounds would be heard by the microphone, so listening
    // stays suspended for it. A silent or paused one does not prevent listening.
    if (current && current->soundFilenames() && isPlaying(current))
        listen = false;
    setShouldListenFlag(listen);

    if (recorderRunning()) {
        if (runAppLoop)
            appLoop();
        checkIfDoneRecording();
    }
    updateStatus();
}

void VessioViewController::startRecordingAfterInt() {
    // Checked again because the recorder may have been started, or the scene paused, during the
    // delay; a second toggle would stop what is running.
    if (!recorderRunning() && !animationsPaused_)
        record();
}

bool VessioViewController::audioInputChanged(SpeakHereController&) {
    if (animationsPaused_ || !audioController_)
        return true;
    const bool available = audioController_->audioInputAvailable();
    // Stops a recorder whose input has gone, and starts one when input returns and nothing plays.
    // If the queue is running, the start is left out here; checkIfDonePlaying starts the recorder
    // after a repeat.
    if ((!available && recorderRunning()) || (available && !recorderRunning() && !playerQueueRunning()))
        record();
    return true;
}

// ---- the polls

void VessioViewController::checkIfDoneRecording() {
    // Ends the chain without scheduling another check, so whoever resumes the scene has to start
    // it again, as resumeAudio does through recordAudio.
    if (animationsPaused_)
        return;
    auto keepAlive = self();
    if (!audioController_)
        return;
    // The recorder's state is not judged during an interruption; the poll just stays alive until
    // the flag is cleared.
    if (audioController_->recordingWasInterrupted()) {
        performAfterDelay(kPollInterval, &VessioViewController::checkIfDoneRecording, kListenPollKey);
        return;
    }
    if (!recorderRunning()) {
        updateStatus();
        return;
    }
    // Until the requested clear has been carried out, the processor may still describe the old
    // sound, which must start neither listening nor a repeat.
    if (isPendinglClearSoundProcessingBuffer()) {
        performAfterDelay(kPollInterval, &VessioViewController::checkIfDoneRecording, kListenPollKey);
        return;
    }
    characterCheckIfDoneRecording();

    auto recorder = audioController_->recorder();
    const auto& processor = recorder->processor();
    // Only a listen or talk animation that still plays counts: the talk animation stays current,
    // paused, after a repeat, and must not keep the next utterance from showing the listening.
    auto current = currAnimation_.lock();
    const bool listenOrTalk =
        isPlaying(current) &&
        (current == listeningAnim_ || current == std::static_pointer_cast<SoundAnimation>(talkAnimation_));
    if (processor->talkStarted() && !processor->takeEnded() && !listenOrTalk) {
        // Someone is speaking and the take is not over. If the character refuses to listen, the
        // recorder stops and the talk poll takes over, which starts it again when nothing plays.
        // The result of playListenAnimation is not needed: if it was refused, the next poll tries
        // again.
        if (characterWillStartListening()) {
            playListenAnimation();
        } else {
            stopRecorderIfRunning();
            performAfterDelay(kPollInterval, &VessioViewController::checkIfDonePlaying, kTalkPollKey);
            return;
        }
    }

    if (recorder->talkReady()) {
        SceneRecorder::shared()->markListeningStop();
        if (playTalkAnimation()) {
            performAfterDelay(kPollInterval, &VessioViewController::checkIfDonePlaying, kTalkPollKey);
        } else {
            // Drops the take that could not be repeated. This also resets talkReady, which would
            // otherwise send each later poll back to the same failed take.
            signalClearSoundProcessingBuffer();
            performAfterDelay(kPollInterval, &VessioViewController::checkIfDoneRecording, kListenPollKey);
        }
    } else {
        performAfterDelay(kPollInterval, &VessioViewController::checkIfDoneRecording, kListenPollKey);
    }
    updateStatus();
}

// Waits for the player to finish, then puts the talk animation back to its start and turns the
// recorder on, which leads back to the listening poll.
void VessioViewController::checkIfDonePlaying() {
    auto keepAlive = self();
    if (playerActive()) {
        performAfterDelay(kPollInterval, &VessioViewController::checkIfDonePlaying, kTalkPollKey);
        updateStatus();
        return;
    }
    const bool wasTalking =
        talkAnimation_ && currAnimation_.lock() == std::static_pointer_cast<SoundAnimation>(talkAnimation_);
    if (talkAnimation_) {
        talkAnimation_->setAnimationPaused(true);
        talkAnimation_->resetAnimation();
    }
    resetIdleAnimationTimer(false);
    // The character can hold back the return to listening: as long as it answers false, this check
    // repeats every interval with the recorder off.
    if (wasTalking && !characterTalkDidFinish()) {
        performAfterDelay(kPollInterval, &VessioViewController::checkIfDonePlaying, kTalkPollKey);
        return;
    }
    if (!recorderRunning())
        record();
    updateStatus();
}

bool VessioViewController::playListenAnimation() {
    if (!canPlayAnimation(listeningAnim_))
        return false;
    playAnimation(listeningAnim_);
    auto& application = platform::Application::shared();
    application.setIdleTimerDisabled(true);
    application.setIdleTimerDisabled(false);
    // Marked after playAnimation, because that call marks a listening stop when the listening
    // animation was already current.
    SceneRecorder::shared()->markListeningStart();
    return true;
}

// Turns a finished take into a repeat. A false result tells the poll that nothing was played and
// the take should be dropped.
bool VessioViewController::playTalkAnimation() {
    if (animationsPaused_)
        return false;
    auto keepAlive = self();
    stopPlayingAudio();
    if (!recorderRunning())
        return false;
    // Stops the recorder before its buffer goes to the player. It also keeps playAnimation from
    // scheduling a recorder restart in the middle of the repeat, since that happens just for a
    // running recorder.
    audioController_->record();
    audioController_->setupPlayerWithRecordBuffer();
    playAnimation(talkAnimation_);
    // Must follow playAnimation, which stops any active playback and would cut off the repeat if
    // it had already begun.
    audioController_->play();
    return true;
}

// ---- gates

void VessioViewController::setShouldListenFlag(bool listen) {
    cancelPerform(kResumeListeningKey);
    shouldListenFlag_ = listen;
    if (listen) {
        performAfterDelay(kResumeListeningDelay, &VessioViewController::resumeListeningFlag,
                          kResumeListeningKey);
        return;
    }
    if (audioController_ && audioController_->recorder())
        audioController_->recorder()->setListeningSuspended(true);
    signalClearSoundProcessingBuffer();
}

void VessioViewController::resumeListeningFlag() {
    // If the scene is paused when the delay ends, listening stays suspended, and a new
    // setShouldListenFlag(true) is needed to lift it.
    if (animationsPaused_)
        return;
    if (audioController_ && audioController_->recorder())
        audioController_->recorder()->setListeningSuspended(false);
}

void VessioViewController::signalClearSoundProcessingBuffer() {
    if (!audioController_ || !audioController_->recorder())
        return;
    auto recorder = audioController_->recorder();
    // This is a request, and isPendinglClearSoundProcessingBuffer reports it until the flag is
    // dropped. The two results below are reset immediately, so the scene cannot act on the old
    // take while it waits.
    recorder->processor()->setClearRequested(true);
    recorder->setTalkReady(false);
    recorder->processor()->setTakeEnded(false);
}

bool VessioViewController::isPendinglClearSoundProcessingBuffer() const {
    if (!audioController_ || !audioController_->recorder())
        return false;
    return audioController_->recorder()->processor()->clearRequested();
}

// Has to run before currAnimation_ changes, because it detects the interruption by finding the
// listening animation still current. For a different animation the running recorder is stopped and
// started again after kRestartRecorderDelay; playing the listening animation again leaves it on.
void VessioViewController::checkForListeningAnimationInteruption(
    const std::shared_ptr<SoundAnimation>& animation) {
    auto current = currAnimation_.lock();
    if (!listeningAnim_ || current != listeningAnim_)
        return;
    SceneRecorder::shared()->markListeningStop();
    if (animation != listeningAnim_ && recorderRunning()) {
        audioController_->record();
        performAfterDelay(kRestartRecorderDelay, &VessioViewController::startRecordingAfterInt,
                          kRestartRecorderKey);
    }
}

bool VessioViewController::didDetectTalk() const {
    return audioController_ && audioController_->recorder() &&
           audioController_->recorder()->processor()->talkStarted();
}

// True makes the next listening poll treat the take as finished and try to repeat it; false
// withdraws that.
void VessioViewController::audioControllerShouldStopRecording(bool stop) {
    if (audioController_ && audioController_->recorder())
        audioController_->recorder()->setTalkReady(stop);
}

void VessioViewController::stopListeningUntilNextSoundStops() {
    if (audioController_ && audioController_->recorder())
        audioController_->recorder()->SuspendListening();
    signalClearSoundProcessingBuffer();
}

void VessioViewController::resumeListeningAfterDelay() {
    if (audioController_ && audioController_->recorder() &&
        audioController_->recorder()->listeningSuspended())
        audioController_->recorder()->ResumeListeningAfterBuffers();
}

// ---- starting an animation

bool VessioViewController::canPlayAnimation(const std::shared_ptr<SoundAnimation>& animation) {
    if (!animation)
        return false;
    const auto replay = recAnimation_;
    // The replay animation alone may start while animations are paused.
    if (animationsPaused_ && animation != replay)
        return false;
    if (!audioController_)
        return false;
    auto current = currAnimation_.lock();
    const bool listenOrTalk =
        animation == std::static_pointer_cast<SoundAnimation>(talkAnimation_) || animation == listeningAnim_;
    if (listenOrTalk && isPlaying(current) && current->soundFilenames() && !current->canListen()) {
        // The speech came during an animation with sounds that does not allow listening. Clearing
        // it keeps it from being repeated once that animation ends.
        signalClearSoundProcessingBuffer();
        return false;
    }
    if (animation == listeningAnim_ && isPendinglClearSoundProcessingBuffer())
        return false;
    if (!canPlayCharacterAnimation(animation))
        return false;
    // A replay in progress is not interrupted, not even by a request to start itself again.
    if (replay && current == replay && isPlaying(current))
        return false;
    return true;
}

void VessioViewController::playAnimation(const std::shared_ptr<SoundAnimation>& requested) {
    if (!canPlayAnimation(requested))
        return;
    auto keepAlive = self();
    // The character may put another animation in place of the requested one, or return none to
    // refuse. Everything below must therefore use the returned one.
    auto animation = playCharacterAnimation(requested);
    if (!animation)
        return;
    const bool hasSounds = animation->soundFilenames().has_value();
    const bool listenDuring = shouldListenDuringAnimation(animation);

    stopPlayingAudio();
    checkForListeningAnimationInteruption(animation);
    if (shouldResetIdleAnimationTimer(animation))
        resetIdleAnimationTimer(false);

    // An animation that can listen never stops listening here. For one that cannot, sounds of its
    // own are enough to stop it; a silent one stops it unless shouldListenDuringAnimation allows
    // it.
    stopListening(!animation->canListen() && (hasSounds || !listenDuring));

    // If the character answers false, the previous animation stays current and is not paused, yet
    // the new one still plays in the view.
    if (stopCharacterAnimation(animation)) {
        if (auto current = currAnimation_.lock())
            current->setAnimationPaused(true);
        currAnimation_ = animation;
    }
    if (myAnimatedView_)
        animation->play(myAnimatedView_);
    updateStatus();
    updateGlassVisible();
}

// An active player implies that the audio controller exists, so it needs no test of its own. The
// recorded scene's audio is cleared just when a playback was really cut short.
void VessioViewController::stopPlayingAudio() {
    if (!playerActive())
        return;
    audioController_->stopPlayQueue();
    SceneRecorder::shared()->clearAudioBufferFromRecordingTime(false);
}

// ---- sounds besides animations

void VessioViewController::playAdditionalSound(const std::shared_ptr<AQPlayerFile>& sound) {
    if (!sound)
        return;
    // The added sound would reach the microphone while the scene listens, so the current take is
    // dropped rather than mixed with it.
    if (listeningAnim_ && currAnimation_.lock() == listeningAnim_ && isPlaying(listeningAnim_))
        signalClearSoundProcessingBuffer();
    sound->setDivAmplitudeFactor(1);
    if (!audioController_ || !audioController_->player())
        return;
    try {
        audioController_->player()->AddSoundFile(sound);
    } catch (const CAXException& error) {
        // A sound that the player rejects is simply not heard; whatever else is playing goes on.
        error.Print();
    }
}

void VessioViewController::stopPlayingAdditionalSound(const std::shared_ptr<AQPlayerFile>& sound) {
    if (sound && audioController_ && audioController_->player())
        audioController_->player()->RemoveSoundFile(sound);
}

void VessioViewController::setSoundMode(int mode) {
    if (audioController_ && audioController_->recorder())
        audioController_->recorder()->processor()->SetVoiceMode(mode);
}
