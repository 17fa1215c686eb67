// The scene's side of recording a performance: the record button and its blink, the 0.5 s timer
// that enforces the length limit and shows the count-down plate, ending a recording (with the
// repeat that was under way), and the video gallery button and screen.

#include "scene/controller/VessioViewController.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "marketing/analytics/QZAnalitics.h"
#include "scene/audio/AQRecorder.h"
#include "scene/SceneHost.h"
#include "scene/voice/SceneRecorder.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/TalkAnimation.h"
#include "scene/detail/ControlsSupport.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/core/Format.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/NavigationController.h"

#include <cmath>
#include <mutex>

using scene::detail::byDevice;

namespace {

// Used by stopAnimationRecording to put the button back after the blink images, which come from
// recButtonAnimImages_ instead.
const char* restingRecButtonImage() {
    return byDevice("RecButton1-120.png", "RecButton1.png");
}

} // namespace

void VessioViewController::toggleRecording() {
    // A replay of a recorded performance (or no replay animation at all) blocks the button.
    if (!recAnimation_ || !recAnimation_->animationPaused())
        return;
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
    // The recorder's own state decides between start and stop, so the button holds no flag that
    // could drift from it.
    if (SceneRecorder::shared()->isRecording())
        stopAnimationRecording();
    else
        startAnimationRecording();
}

void VessioViewController::startAnimationRecording() {
    // Starting from -1 makes the call below land on index 0, so the first blink image shows at
    // once instead of after the first timer tick.
    recButtonAnimImageIndex_ = -1;
    animateRecButtonImage();
    auto recording = SceneRecorder::shared();
    recording->startRecording();
    // The time the user speaks before the repeat is cut out of the video.
    if (listeningAnim_ && currAnimation() == listeningAnim_)
        recording->markListeningStart();
    startCharacterAnimationRecording();
    // stopAnimationRecording clears recTimer_, so a timer still held here is one already ticking;
    // making a second would double the blink rate.
    if (!recTimer_) {
        std::weak_ptr<VessioViewController> weak = self();
        recTimer_ = platform::RunLoop::main().scheduleTimer(
            kRecordingLoopInterval, platform::Timer::Repeats::Yes, [weak](platform::Timer& timer) {
                // The callback holds the scene weakly, so a running timer does not keep it alive.
                // Once the scene is gone, the next tick ends the timer.
                if (auto scene = weak.lock())
                    scene->animationRecordingLoop();
                else
                    timer.invalidate();
            });
    }
}

// Runs on every tick of recTimer_. It blinks the button first, then picks one of four outcomes
// from the recording time: stop, slide the plate in, update the number, or put the plate away.
void VessioViewController::animationRecordingLoop() {
    auto recording = SceneRecorder::shared();
    // A paused recording skips the length limit and the count-down as well as the blink.
    if (recording->recordingPaused()) {
        // Holds the button on its second blink image.
        if (recButtonAnimImageIndex_ == 0)
            animateRecButtonImage();
        return;
    }
    // This has to come before the count-down text is written, because changing the button image
    // also empties countDownLabel_.
    animateRecButtonImage();
    if (!recording->isRecording())
        return;
    const double time = recording->recordingTime();
    const double maxTime = recording->maxRecordingTime();
    const double countDown = recording->countDownStartTime();
    // Tested before the count-down branches, so reaching the limit ends the recording and no zero
    // or negative number is shown.
    if (time >= maxTime) {
        stopAnimationRecording();
        return;
    }
    // The plate starts to appear one second early, without a number. With a limit of 60 and a
    // count-down start of 50, a time of 49.2 with the plate hidden slides it in blank.
    if (time >= countDown - 1 && time < countDown && !isCountDownPlateVisible()) {
        showCountDown();
        return;
    }
    if (time >= countDown || isCountDownPlateVisible()) {
        showCountDown();
        // The remaining time is rounded to the nearest second. With a limit of 60 and a time of
        // 55.4, the remainder of 4.6 is shown as 5.
        if (countDownLabel_)
            countDownLabel_->setText(platform::format("%d", int(std::lround(maxTime - time))));
        return;
    }
    resetCountDown();
}

void VessioViewController::animateRecButtonImage() {
    // An empty list would otherwise lead to a division by zero in the modulo below.
    if (recButtonAnimImages_.empty())
        return;
    const int count = int(recButtonAnimImages_.size());
    // Wraps at the end of the list: with three images the index goes -1, 0, 1, 2, 0. Adding count
    // before the second modulo keeps the result from being negative whatever the old index was.
    recButtonAnimImageIndex_ = ((recButtonAnimImageIndex_ + 1) % count + count) % count;
    setRecButtonImage(recButtonAnimImages_[std::size_t(recButtonAnimImageIndex_)], false);
}

// Besides the picture, this empties the button's title and the count-down text, so a caller that
// wants a number shown must write it afterwards. Passing false for animated also brings the button
// back to full opacity.
void VessioViewController::setRecButtonImage(const std::string& imageName, bool animated) {
    if (!recordVideoButton_)
        return;
    recordVideoButton_->setBackgroundImage(imageNamed(imageName), platform::ControlState::normal);
    recordVideoButton_->setTitle(std::string(), platform::ControlState::normal);
    if (countDownLabel_)
        countDownLabel_->setText(std::string());
    if (animated)
        startRecButtonAnimation();
    else
        stopRecButtonAnimation();
}

void VessioViewController::startRecButtonAnimation() {
    // Every caller passes NO; the pulse is kept for the product's use.
    std::weak_ptr<platform::Button> weak = recordVideoButton_;
    platform::View::animate(1.0, [weak] {
        if (auto button = weak.lock())
            button->setAlpha(0.4);
    });
}

void VessioViewController::stopRecButtonAnimation() {
    // Held weakly so that a pending animation does not extend the button's life.
    std::weak_ptr<platform::Button> weak = recordVideoButton_;
    platform::View::animate(0.1, [weak] {
        if (auto button = weak.lock())
            button->setAlpha(1.0);
    });
}

void VessioViewController::showCountDown() {
    if (!countDownPlate_ || !recordVideoButton_)
        return;
    // The recording loop calls this on tick after tick; a plate that is already in place or
    // visible is left alone, so the slide is not restarted.
    if (countDownPlate_->frame().origin.y == resetCountDownPosShow_ || !countDownPlate_->isHidden())
        return;
    auto plate = countDownPlate_;
    // The plate takes its x from the record button, so it follows the button's current layout; its
    // height comes from a stored position.
    const double x = recordVideoButton_->frame().origin.x;
    const double y = resetCountDownPosShow_;
    platform::View::animate(0.5, [plate, x, y] {
        plate->setFrame({x, y, plate->frame().size.width, plate->frame().size.height});
        plate->setHidden(false);
    });
}

// The counterpart of showCountDown: it moves the plate vertically to its hiding position and keeps
// its x.
void VessioViewController::resetCountDown() {
    if (!countDownPlate_)
        return;
    // The plate stays while a recording runs, so this must be called after the recorder has
    // stopped for the plate to go away.
    if (countDownPlate_->frame().origin.y == resetCountDownPosHide_ || SceneRecorder::shared()->isRecording())
        return;
    auto plate = countDownPlate_;
    const double y = resetCountDownPosHide_;
    platform::View::animate(0.5, [plate, y] {
        auto frame = plate->frame();
        plate->setFrame({frame.origin.x, y, frame.size.width, frame.size.height});
        plate->setHidden(true);
    });
}

bool VessioViewController::isCountDownPlateVisible() const {
    return countDownPlate_ && !countDownPlate_->isHidden();
}

// Ends a recording in a fixed order: timer, stop mark, pause, buffered sound and pictures,
// recorder, button. When nothing is being recorded, it still pauses the animations and restores
// the button.
void VessioViewController::stopAnimationRecording(bool, bool releaseSession) {
    auto keepAlive = self();
    if (recTimer_) {
        recTimer_->invalidate();
        recTimer_.reset();
    }
    // The pause clears the current animation.
    const auto animation = currAnimation();
    auto recording = SceneRecorder::shared();
    recording->markRecordingStop();
    pauseAnimations(releaseSession);
    if (recording->isRecording()) {
        // Comes before stopRecording because it still adds sound and pictures to the recording.
        processBufferedAnimationRecording(animation);
        recording->stopRecording();
        const double time = recording->recordingTime();
        if (time > 0) {
            // Groups the length into five-second bands by integer division: 12.7 gives 12, then 12
            // / 5 * 5 = 10, reported as "10-15". Exactly 5 falls into "5-10".
            const int from = int(std::floor(time)) / 5 * 5;
            QZAnalitics::event(kVideoRecordingEvent,
                               {{"duration", platform::format("%d-%d", from, from + 5)}});
        }
    }
    stopCharacterAnimationRecording();
    setRecButtonImage(restingRecButtonImage(), false);
    // Follows stopRecording, since resetCountDown does nothing while the recorder is still
    // recording.
    resetCountDown();
}

// Adds what the sound processor still holds to the video, so a repeat cut short by the stop is
// completed in the recording. Animations other than listening and talking leave it without effect.
void VessioViewController::processBufferedAnimationRecording(
    const std::shared_ptr<SoundAnimation>& animation) {
    if (!animation || !talkAnimation_)
        return;
    const bool listening = animation == listeningAnim_;
    if (!listening && animation != std::static_pointer_cast<SoundAnimation>(talkAnimation_))
        return;
    if (!audioController_ || !audioController_->recorder())
        return;
    auto processor = audioController_->recorder()->processor();
    if (!processor)
        return;
    auto recording = SceneRecorder::shared();
    // The talk animation's lock before the processor's, as the recorder's callback takes them.
    std::lock_guard talkLock(talkAnimation_->talkLock());
    // The stop came while the user was still speaking: the listening span opened in
    // startAnimationRecording is closed here, and the talk animation is reset before its frames
    // are drawn for the repeat.
    if (listening) {
        processor->FlushInput();
        recording->markListeningStop();
        talkAnimation_->resetTalkAnimation();
    }
    // Pictures follow only when some sound was added, as they exist to accompany it.
    if (recording->addAudioFromSoundProcessingBufferToSoundStartMark(*processor) > 0) {
        processor->DeliverAudioChunks();
        handleAnimationRecordingExtraImages();
    }
}

// Draws the talk animation's remaining frames straight into the recording, without waiting for
// them to play, and returns how many it added. The caller holds the talk lock meanwhile.
int VessioViewController::handleAnimationRecordingExtraImages() {
    if (!talkAnimation_)
        return 0;
    auto recording = SceneRecorder::shared();
    int added = 0;
    int outOfBins = 0;
    // Three frames drawn with the sound bins used up end the loop. If the bins run out at the
    // tenth frame and stay so, frames 10, 11 and 12 are counted and 12 is returned.
    while (outOfBins < 3) {
        recording->addImage(talkAnimation_->nextFramePath());
        // Moving on after every picture gives the next one its own place in the video.
        recording->seekRecordingOneFrameForward();
        ++added;
        if (talkAnimation_->isTalkAnimationOutOfSoundBins())
            ++outOfBins;
    }
    return added;
}

void VessioViewController::stopRecording() {
    if (SceneRecorder::shared()->isRecording())
        stopAnimationRecording(false, false);
}

void VessioViewController::stopRecAndPauseAnimations() {
    // stopAnimationRecording pauses the animations itself, so both branches leave them paused.
    if (SceneRecorder::shared()->isRecording())
        stopAnimationRecording(false, false);
    else
        pauseAnimations(false);
}

void VessioViewController::createMediaView() {
    const bool tablet = scene::detail::isTablet();
    // The button is made once and starts hidden; showBtnMediaPreview reveals it. Later calls only
    // update its frame and its place among the views.
    if (!btnMedia_) {
        btnMedia_ = platform::Button::create(platform::ButtonType::custom);
        btnMedia_->setExclusiveTouch(true);
        btnMedia_->setImage(imageNamed(byDevice("video_ipad.png", "video.png")),
                            platform::ControlState::normal);
        btnMedia_->setHidden(true);
        std::weak_ptr<VessioViewController> weak = self();
        btnMedia_->addAction(platform::ControlEvent::touchDown, [weak] {
            if (auto scene = weak.lock())
                scene->showMedia();
        });
    }
    const bool upgraded = isUpgradePacketActive();
    const bool below = areMediaAndInfoButtonBelowRecAndGridButton();
    platform::Rect frame;
    // An active upgrade takes precedence over the position below the other buttons. A phone
    // without the upgrade and with that layout gets x 18, y 130 and a side of 40.
    if (tablet)
        frame = upgraded ? platform::Rect::make(130, 23, 80, 80)
                         : (below ? platform::Rect::make(40, 240, 80, 80)
                                  : platform::Rect::make(130, 118, 80, 80));
    else
        frame = upgraded
                    ? platform::Rect::make(60, 12, 40, 40)
                    : (below ? platform::Rect::make(18, 130, 40, 40) : platform::Rect::make(60, 62, 40, 40));
    btnMedia_->setFrame(frame);
    auto root = view();
    // Placing the button directly above the animated view keeps that view from covering it.
    // Without that view in the root, the button is added once.
    if (myAnimatedView_ && myAnimatedView_->superview() == root)
        root->insertSubviewAbove(btnMedia_, myAnimatedView_);
    else if (btnMedia_->superview() != root)
        root->addSubview(btnMedia_);
}

bool VessioViewController::canShowMediaPreview() const {
    return mediaPreviewEnabled_ && SceneHost::shared().isMediaListReady() && !isChildModeActive();
}

// Asking to show is not enough: the button stays hidden unless canShowMediaPreview also agrees.
void VessioViewController::showBtnMediaPreview(bool show) {
    if (btnMedia_)
        btnMedia_->setHidden(!(show && canShowMediaPreview()));
}

void VessioViewController::showMedia() {
    if (!scene::detail::hasInternetReachability()) {
        scene::detail::showMessageAlert(kNoInternetMessage);
        return;
    }
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
    showMedia(true);
}

void VessioViewController::showMedia(bool animated) {
    auto keepAlive = self();
    const bool animate = willShowMediaPreview(animated);
    // Any recording is finished, with its buffered repeat, before the gallery is made and pushed.
    stopRecAndPauseAnimations();
    mediaView_ = SceneHost::shared().makeMediaPreview(keepAlive);
    if (auto navigation = navigationController())
        navigation->pushViewController(mediaView_, animate);
    didShowMediaPreview(mediaView_);
    showAds(false);
}

void VessioViewController::closeMediaView() {
    auto keepAlive = self();
    // Popping to this controller also removes screens opened on top of the gallery.
    if (auto navigation = navigationController())
        navigation->popToViewController(keepAlive, true);
    mediaView_.reset();
    showAds(true);
    resumeAnimations();
    reloadInterstitalAd();
}
