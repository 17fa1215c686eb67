// Temporary until the audio controller lands: the scene runs without audio.
#include "scene/VessioViewController.h"

#include "scene/SoundAnimation.h"
#include "scene/TalkAnimation.h"

#include "platform/ui/ImageView.h"

// Lets the scene run silently: there is no controller, the recorder and player queries answer no,
// and the start and stop calls do nothing. The working parts are the listen flag and
// playAnimation, which passes a request through the character hooks, pauses the animation it
// replaces and starts the new one on the scene's view.
std::shared_ptr<SpeakHereController> VessioViewController::createAudioController() { return nullptr; }
void VessioViewController::observePlaybackQueueStarted() {}
bool VessioViewController::audioInputAvailable() const { return false; }
bool VessioViewController::recorderRunning() const { return false; }
bool VessioViewController::playerActive() const { return false; }
bool VessioViewController::playerQueueRunning() const { return false; }
void VessioViewController::stopRecorderIfRunning() {}
void VessioViewController::releaseAudioSession(bool) {}
void VessioViewController::resumeAudio() {}
void VessioViewController::initAudioSessionOnStart() {}
void VessioViewController::setLoopingStartEndEnabled(bool) {}
void VessioViewController::stopPlayingAllAudioTracks() {}
// True without playing anything, the same answer HessaAnimatedView gives when it has no player.
bool VessioViewController::animationPlaySound(const std::string&) { return true; }
void VessioViewController::play() {}
// The optional holds false rather than being empty, so a caller must look at its value and not
// only at whether it is set.
std::optional<bool> VessioViewController::animationIsAudioPlaying() { return false; }
std::optional<bool> VessioViewController::animationIsAudioFinishingStage() { return false; }
void VessioViewController::playbackQueueStarted(double) {}
void VessioViewController::doAnimationSoundSyncIfAudioPlayerRunning() {}
void VessioViewController::startAudioRecordingSession() {}
void VessioViewController::startAudioRecording() {}
void VessioViewController::startRecordingLoop() {}
void VessioViewController::cancelRecordingLoop() {}
void VessioViewController::stopAudioRecording() {}
void VessioViewController::recordAudio(bool) {}
void VessioViewController::startRecordingAfterInt() {}
bool VessioViewController::audioInputChanged(SpeakHereController&) { return true; }
void VessioViewController::checkIfDoneRecording() {}
void VessioViewController::checkIfDonePlaying() {}
bool VessioViewController::playListenAnimation() { return false; }
bool VessioViewController::playTalkAnimation() { return false; }
void VessioViewController::setShouldListenFlag(bool listen) { shouldListenFlag_ = listen; }
void VessioViewController::resumeListeningFlag() {}
void VessioViewController::signalClearSoundProcessingBuffer() {}
bool VessioViewController::isPendinglClearSoundProcessingBuffer() const { return false; }
void VessioViewController::checkForListeningAnimationInteruption(const std::shared_ptr<SoundAnimation>&) {}
bool VessioViewController::didDetectTalk() const { return false; }
void VessioViewController::audioControllerShouldStopRecording(bool) {}
void VessioViewController::stopListeningUntilNextSoundStops() {}
void VessioViewController::resumeListeningAfterDelay() {}
// Null is refused first, so canPlayCharacterAnimation is asked only about a real animation, and
// only while animations are not paused.
bool VessioViewController::canPlayAnimation(const std::shared_ptr<SoundAnimation>& animation) {
    return animation && !animationsPaused_ && canPlayCharacterAnimation(animation);
}
void VessioViewController::playAnimation(const std::shared_ptr<SoundAnimation>& requested) {
    if (!canPlayAnimation(requested))
        return;
    // The result takes the place of the request from here on; null ends the call before
    // currAnimation_ changes.
    auto animation = playCharacterAnimation(requested);
    if (!animation)
        return;
    // Only a true answer makes the new animation the current one. On false it still plays on the
    // view, but the old one is neither paused here nor replaced in currAnimation_.
    if (stopCharacterAnimation(animation)) {
        // The pointer is weak, so the previous animation may already be gone. It is paused before
        // the pointer moves on, as afterwards it could not be reached from here.
        if (auto current = currAnimation_.lock())
            current->setAnimationPaused(true);
        currAnimation_ = animation;
    }
    // Without a view the animation can still become current, but it is not started.
    if (myAnimatedView_)
        animation->play(myAnimatedView_);
}
void VessioViewController::stopPlayingAudio() {}
void VessioViewController::playAdditionalSound(const std::shared_ptr<AQPlayerFile>&) {}
void VessioViewController::stopPlayingAdditionalSound(const std::shared_ptr<AQPlayerFile>&) {}
void VessioViewController::setSoundMode(int) {}
