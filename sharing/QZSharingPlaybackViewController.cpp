/*
 * Plays a recording's frames and sound together and closes the screen when they end.
 * viewWillAppear draws the first frame paused, then viewDidAppear calls startPlayback, which
 * readies the animation and the observers before it starts the player. The player's notification
 * brings the start time, which syncOnMainLoop passes to the animation on the main run loop. The
 * stop button, the end of the animation and the loss of active status all meet in stopPlayback,
 * and playing_ lets a start or a stop take effect once.
 */
#include "sharing/QZSharingPlaybackViewController.h"

#include "scene/audio/AQPlayer.h"
#include "scene/SceneConstants.h"
#include "scene/voice/SpeakHereController.h"
#include "sharing/RecordingAnimation.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/core/ValueObject.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

std::shared_ptr<QZSharingPlaybackViewController> QZSharingPlaybackViewController::create() {
    auto playback = std::make_shared<QZSharingPlaybackViewController>();
    playback->animationView_ = platform::ImageView::create(platform::Rect{});
    playback->animationView_->setClipsToBounds(true);
    playback->animationView_->setUserInteractionEnabled(true);
    return playback;
}

QZSharingPlaybackViewController::~QZSharingPlaybackViewController() {
    // A controller destroyed while playing still has its observers registered, so all of them go
    // here.
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

std::shared_ptr<QZSharingPlaybackViewController> QZSharingPlaybackViewController::self() {
    return sharedAs<QZSharingPlaybackViewController>();
}

void QZSharingPlaybackViewController::loadView() {
    QZViewController::loadView();
    auto root = view();
    root->addSubview(animationView_);
    if (stopButton_)
        return;
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    auto image = imageNamed(tablet ? kStopButtonImageTablet : kStopButtonImage);
    const platform::Size size = image ? image->size() : platform::Size{};
    stopButton_ = platform::Button::create(platform::ButtonType::custom,
                                           platform::Rect::make(0, 0, size.width, size.height));
    stopButton_->setExclusiveTouch(true);
    stopButton_->setImage(image, platform::ControlState::normal);
    // The controller owns the button and the button owns this action, so a strong capture would
    // keep both alive forever.
    auto weak = weakAs<QZSharingPlaybackViewController>();
    stopButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto playback = weak.lock())
            playback->stopPlayback();
    });
    root->addSubview(stopButton_);
}

void QZSharingPlaybackViewController::viewWillLayoutSubviews() {
    const auto bounds = view()->bounds();
    animationView_->setFrame(platform::Rect::make(0, 0, bounds.size.width, bounds.size.height));
}

void QZSharingPlaybackViewController::viewWillAppear(bool animated) {
    QZViewController::viewWillAppear(animated);
    // The animation view gets its size before play draws into it.
    viewWillLayoutSubviews();
    if (!recordingAnimation_)
        return;
    // The first frame and the overlays show under the presentation; nothing moves yet.
    recordingAnimation_->setDelegate(self());
    recordingAnimation_->play(animationView_);
    recordingAnimation_->setAnimationPaused(true);
    // The delegate is set only for the play call; startPlayback sets it again for the real run.
    recordingAnimation_->setDelegate(nullptr);
}

void QZSharingPlaybackViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    startPlayback();
}

void QZSharingPlaybackViewController::startPlayback() {
    // A second start would read back the disabled idle timer the first one set, and
    // prevIdleTimerDisabled_ would lose the state to return to.
    if (playing_)
        return;
    playing_ = true;
    auto& application = platform::Application::shared();
    prevIdleTimerDisabled_ = application.isIdleTimerDisabled();
    application.setIdleTimerDisabled(true);
    observeResignActive();
    if (recordingAnimation_) {
        recordingAnimation_->setDelegate(self());
        recordingAnimation_->play(animationView_);
        recordingAnimation_->setWaitingForSoundSync(true);
    }
    // Registered before the player starts, since its queue may start at once and the notification
    // would find no observer.
    observePlaybackQueueStarted();
    if (audioController_ && audioController_->player() && recordingAnimation_) {
        // The player changes its source only while torn down.
        auto player = audioController_->player();
        player->TearDownQueue(true);
        player->SetupForRecordingAudio(recordingAnimation_->animRecording());
        audioController_->play(nullptr);
    }
}

void QZSharingPlaybackViewController::stopPlayback() {
    if (!playing_)
        return;
    // Cleared before anything is stopped, so a stop that arrives from within the steps below
    // returns at the check above.
    playing_ = false;
    // The dismissal may drop the last outside reference; this one keeps the members valid until
    // the method ends.
    auto keepAlive = self();
    // If the idle timer was already disabled before playback, it simply stays disabled, as
    // startPlayback left it.
    if (!prevIdleTimerDisabled_) {
        // Off and on again, so the idle timer starts anew.
        auto& application = platform::Application::shared();
        application.setIdleTimerDisabled(true);
        application.setIdleTimerDisabled(false);
    }
    stopObserving(platform::kApplicationWillResignActiveNotification);
    if (recordingAnimation_) {
        recordingAnimation_->setAnimationPaused(true);
        recordingAnimation_->setDelegate(nullptr);
    }
    if (audioController_)
        audioController_->stopPlayQueue();
    stopObserving(kPlaybackQueueStartedNotification);
    dismissCompatibleViewControllerAnimated(true);
}

bool QZSharingPlaybackViewController::animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) {
    (void)animation;
    // The animation is still inside its delegate call here while stopPlayback pauses it and clears
    // its delegate.
    stopPlayback();
    return true;
}

void QZSharingPlaybackViewController::playbackQueueStarted(double referenceDateSeconds) {
    syncOnMainLoop(weakAs<QZSharingPlaybackViewController>(), referenceDateSeconds);
}

// Static and given a weak pointer, so the calling thread never locks the controller; only the
// posted block does, on the main thread. The block carries the start time itself, so a late run
// loop doesn't shift it: a queue started at 100.0 is reported as 100.0 even if the block runs at
// 100.2.
void QZSharingPlaybackViewController::syncOnMainLoop(std::weak_ptr<QZSharingPlaybackViewController> weak,
                                                     double referenceDateSeconds) {
    // Posted on the player's queue thread: only the time crosses to the main thread.
    platform::RunLoop::main().post([weak = std::move(weak), referenceDateSeconds] {
        auto playback = weak.lock();
        // Playback may have stopped between the post and this run, so the state is checked here
        // and not when posting.
        if (playback && playback->playing_ && playback->recordingAnimation_)
            playback->recordingAnimation_->doSoundSyncWithTimeInterval(referenceDateSeconds);
    });
}

void QZSharingPlaybackViewController::applicationWillResignActive() {
    stopPlayback();
}

// The observer holds the controller weakly, so being registered doesn't keep a dismissed screen
// alive.
void QZSharingPlaybackViewController::observeResignActive() {
    auto weak = weakAs<QZSharingPlaybackViewController>();
    platform::NotificationCenter::defaultCenter().addObserver(
        weak, platform::kApplicationWillResignActiveNotification, nullptr, [weak](const platform::Notification&) {
            if (auto playback = weak.lock())
                playback->applicationWillResignActive();
        });
}

void QZSharingPlaybackViewController::observePlaybackQueueStarted() {
    auto weak = weakAs<QZSharingPlaybackViewController>();
    platform::NotificationCenter::defaultCenter().addObserver(
        weak, kPlaybackQueueStartedNotification, nullptr, [weak](const platform::Notification& n) {
            // The queue thread: the controller is not touched here.
            auto date = std::dynamic_pointer_cast<platform::ValueObject>(n.object);
            auto when = date ? date->value().date() : std::nullopt;
            // A notification without a date falls back to the clock, read here on the queue
            // thread, before the wait for the main run loop can add to it.
            syncOnMainLoop(weak, when ? when->seconds : platform::Clock::shared().now());
        });
}

// Removes the observer of this one name and leaves the other in place, so stopPlayback can end the
// two at different steps.
void QZSharingPlaybackViewController::stopObserving(const std::string& name) {
    platform::NotificationCenter::defaultCenter().removeObserver(*this, name);
}
