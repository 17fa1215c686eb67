/*
 * Pauses and resumes the whole scene, and ties this to the application's own events and to the end
 * of each animation. A pause stops audio, cancels the scene's delayed calls and drops the current
 * animation; a resume prepares the recorder, restores audio and restarts the idle loop. Three
 * shared flags steer this: whether the scene is paused, whether it was paused before the app
 * became inactive, and whether the app is inactive now. Their order of change matters, because
 * resumeAnimations refuses to run while the app is inactive.
 */
#include "scene/controller/VessioViewController.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "marketing/grid/QZAppsGrid.h"
#include "scene/voice/SceneRecorder.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/ImageView.h"

// ---- pausing and resuming

void VessioViewController::pauseAnimations(bool releaseSession) {
    auto keepAlive = self();
    // Read before the flag is set below, since releasing the audio session needs to know whether
    // this pause is a repeated one.
    const bool wasPaused = animationsPaused_;
    closeUpdateBanner();
    platform::Application::shared().setIdleTimerDisabled(false);
    animationsPaused_ = true;

    if (audioController_) {
        stopPlayingAllAudioTracks();
        stopRecorderIfRunning();
    }
    // Every delayed call aimed at the scene: polls, idle loop, tap checks, pending resumes, news.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);

    pauseCharacterAnimations();
    touchesArray_.clear();
    // The animation is told to pause before the scene lets go of it; afterwards animationDidFinish
    // finds no current animation and leaves the scene alone.
    if (auto current = currAnimation_.lock())
        current->setAnimationPaused(true);
    currAnimation_.reset();

    if (releaseSession)
        releaseAudioSession(wasPaused);
}

void VessioViewController::resumeAnimations() {
    if (inInitialChildModeScene_)
        return;
    // A resume asked for while the app is inactive is not lost: clearing this flag makes
    // processNotificationBecameActive carry it out later.
    if (didAppResignActive_) {
        animationsPausedBeforeSleep_ = false;
        return;
    }
    auto keepAlive = self();
    SceneRecorder::shared()->reInitForNewRecording();
    vorlixLastInitTime_ = 0;
    // Runs once per scene, on the first resume that gets past the checks above.
    if (!vorlixDidCallAppStart_) {
        vorlixDidCallAppStart_ = true;
        vorlixAppStart();
    }
    platform::Application::shared().setIdleTimerDisabled(false);
    animationsPaused_ = false;

    resumeAudio();

    handleRichMediaAdOnResumeAnimations();
    resumeCharacterAnimations();
    appLoop();
}

// During a recording, stopping it takes the place of the direct pause.
void VessioViewController::pauseForFullScreenAdDisplay() {
    if (SceneRecorder::shared()->isRecording())
        stopAnimationRecording(false);
    else
        pauseAnimations();
}

// ---- application events

void VessioViewController::processNotificationBecameActive(const platform::Notification&) {
    // Must be cleared first, or resumeAnimations would return early.
    didAppResignActive_ = false;
    // A scene that was already paused when the app went inactive stays paused, for example under
    // an open info screen.
    if (!animationsPausedBeforeSleep_ && animationsPaused_)
        resumeAnimations();
    QZAppsGrid::sharedAppsGrid()->resetUsageTimeStartTime();
}

void VessioViewController::processNotificationResignActive(const platform::Notification&) {
    // Taken before the pause below, which may change the flag.
    animationsPausedBeforeSleep_ = animationsPaused_;
    pauseForFullScreenAdDisplay();
    didAppResignActive_ = true;
    QZAppsGrid::sharedAppsGrid()->updateUsageTime(true);
    // A floating ad left up would still cover the kitten when the user comes back.
    QZPremiumAdManager::sharedManager()->closeRichMediaAdIfNotExpanded();
}

void VessioViewController::processNotificationWillTerminate(const platform::Notification& notification) {
    pauseAnimations();
    applicationWillTerminate(notification);
    QZAppsGrid::sharedAppsGrid()->updateUsageTime(true);
}

// ---- animation end

bool VessioViewController::animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) {
    auto current = currAnimation_.lock();
    // After a pause there is no current animation: nothing to finish.
    if (!current || !current->animationPaused())
        return true;
    auto keepAlive = self();
    const bool putBackRestingImage = characterAnimationDidFinish(animation);
    // The character's handler may have started another animation or paused the scene; the rest
    // would then disturb the new state.
    if (currAnimation_.lock() != current)
        return true;
    if (shouldStopPlayingAudioAfterAnimation(animation))
        stopPlayingAudio();
    // The resting image goes both to the view and to the recorder, so that a recording shows the
    // same frame. A replay is left out.
    if (putBackRestingImage && !animation->isRecordingReplay()) {
        if (myAnimatedView_)
            myAnimatedView_->setImage(SoundAnimation::animationStartImage());
        if (auto path = SoundAnimation::animationStartImagePath())
            SceneRecorder::shared()->addImage(*path);
    }
    updateGlassVisible();
    if (!shouldListenFlag_)
        setShouldListenFlag(shouldSetListeningFlag());
    scheduleAppLoop();
    return true;
}

bool VessioViewController::animationWillPlayFrame(const std::shared_ptr<SoundAnimation>&) {
    return true;
}
