// The shower and the hair dryer: 0.1 s timers adding up the time a finger holds the task, the
// gauges over the scene, the care flags, and the cancelling shared by every care task.

#include "character/MirrowViewController.h"

#include "character/QZButtonWithLight.h"
#include "character/QZTuftinWorkProgressBar.h"
#include "character/TuftinCharacterStatus.h"
#include "minigames/puzzles/QZPuzzleButton.h"
#include "scene/animation/InfiniteRepeatedAnimation.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/ui/views/Button.h"

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

void releaseButton(const std::shared_ptr<platform::Button>& sender) {
    // A call without a button is fine, so the touch-up handlers can pass on whatever sender they
    // were given.
    if (!sender)
        return;
    sender->setHighlighted(false);
    sender->setSelected(false);
}

// The timer is invalidated before the pointer goes, because dropping the pointer alone need not
// stop a scheduled timer. The member ends up null, which the add methods read as "no timer
// running".
void dropTimer(std::shared_ptr<platform::Timer>& timer) {
    if (timer)
        timer->invalidate();
    timer.reset();
}

} // namespace

bool MirrowViewController::isShowerAnimation(const std::shared_ptr<SoundAnimation>& a) const {
    // The null test comes first so that a null current animation cannot match a slot of the set
    // that is itself null.
    return a && (a == animShowerSet_[0] || a == animShowerSet_[1] || a == animShowerSet_[2]);
}

bool MirrowViewController::isDryerAnimation(const std::shared_ptr<SoundAnimation>& a) const {
    return a && (a == animHairdryerSet_[0] || a == animHairdryerSet_[1] || a == animHairdryerSet_[2]);
}

// Both care timers start here; the tick is a pointer to member, so one lambda serves the shower
// and the dryer. The lambda holds the scene weakly: a running timer does not keep the scene alive,
// and the first tick after the scene is gone stops the timer.
std::shared_ptr<platform::Timer> MirrowViewController::startCareTimer(void (MirrowViewController::*tick)()) {
    std::weak_ptr<MirrowViewController> weak = kitten();
    return platform::RunLoop::main().scheduleTimer(kCareTick, platform::Timer::Repeats::Yes,
                                                   [weak, tick](platform::Timer& timer) {
                                                       if (auto scene = weak.lock())
                                                           ((*scene).*tick)();
                                                       else
                                                           timer.invalidate();
                                                   });
}

// ---- shower

void MirrowViewController::touchShower(const std::shared_ptr<platform::Button>&) {
    dontPlayBeep_ = false;
    // True means that all four tasks are done and the gallery has taken this touch, so no shower
    // may start.
    if (showGalleryIfTuftinReady())
        return;
    if (btnShower_)
        btnShower_->setAdjustsImageWhenHighlighted(true);
    cancelDryerStuff();
    // No spit-out animation here, since the shower's own animation follows at once.
    cancelToothbrushModeWithAnim(false);
    changeTuftinMode(kModeWet);
    auto status = getTuftinCharacterStatus();
    const bool done = status && status->didTuftinShower();
    // Only a full total goes back to zero, and only for a new round (the flag is clear again) or
    // when no puzzle is left to earn. A partial total is kept, so several short touches add up.
    // With the flag set and puzzles still locked the total stays full.
    if (gameShowerDuration_ >= kShowerDone && (!done || allPuzzlesUnlocked()))
        gameShowerDuration_ = 0;
    addShowerTimer();
    // A shower still before the end of its loop is prolonged rather than started over: the stop
    // request of an earlier release is withdrawn and one more round is asked for. Past that frame
    // the animation is played from the start.
    if (isCurrentRunning(animShower_) && animShower_->currentFrame() < animShower_->repeatEndFrame()) {
        animShower_->setStopLooping(false);
        animShower_->setDoOneMore(true);
        touchDownRestartSoundLoop();
        return;
    }
    playAnimation(animShower_);
}

void MirrowViewController::touchUpShower(const std::shared_ptr<platform::Button>& sender) {
    releaseButton(sender);
    if (!animShower_)
        return;
    // Release only asks the loop to stop, so the animation can run on to its end. The timer and
    // the gauge are not touched here; cancelShowerStuff ends both.
    animShower_->setStopLooping(true);
    if (isCurrentRunning(animShower_))
        touchUp();
}

void MirrowViewController::addShowerTimer() {
    cancelDryerStuff();
    // A second touch keeps the running timer. Starting another would count the same time twice and
    // lose the pointer needed to stop the first.
    if (!showerProgressTimer_)
        showerProgressTimer_ = startCareTimer(&MirrowViewController::showerTimer);
    toggleShowerProgressBar(true);
}

void MirrowViewController::showerTimer() {
    gameShowerDuration_ += kCareStep;
    auto status = getTuftinCharacterStatus();
    // A finished shower is pinned to exactly kShowerDone after the step was added. The gauge then
    // stays at 100, and checkIfShowered, which asks for more than kShowerDone, does not fire
    // again.
    if (status && status->didTuftinShower())
        gameShowerDuration_ = kShowerDone;
    // The gauge is put back and raised on a tick only while a shower animation is on, so it does
    // not reappear over some other animation.
    if (isShowerAnimation(currAnimation()))
        toggleShowerProgressBar(true);
    // The gauge takes a percentage: a total of half kShowerDone gives 50.
    if (showerProgressBar_)
        showerProgressBar_->setProgress(static_cast<float>(gameShowerDuration_ / kShowerDone * 100));
    checkIfShowered();
}

void MirrowViewController::checkIfShowered() {
    auto status = getTuftinCharacterStatus();
    // The total must exceed kShowerDone, not just reach it. The flag test makes the reward happen
    // once a round, and with all puzzles unlocked no flag is set at all.
    if (!status || gameShowerDuration_ <= kShowerDone || status->didTuftinShower() || allPuzzlesUnlocked())
        return;
    // The flag is set before the delayed save and the refresh of the controls, so that whatever
    // reads the status from here on finds the shower done.
    status->setDidTuftinShower(true);
    status->saveNewStatusWithDelay();
    toggleAllControls(true);
    if (btnShower_)
        btnShower_->animateBlinkWithSound();
    if (btnGallery_)
        btnGallery_->animatePuzzle();
}

// ---- hair dryer

void MirrowViewController::touchHairdryer(const std::shared_ptr<platform::Button>& sender) {
    // The zone keeps a running dryer going; it starts nothing.
    if (sender && sender == btnHairdryerZone_ && !isDryerAnimation(currAnimation()))
        return;
    dontPlayBeep_ = false;
    if (showGalleryIfTuftinReady())
        return;
    if (btnHaridryer_)
        btnHaridryer_->setAdjustsImageWhenHighlighted(true);
    // Shower and dryer exclude each other: starting one drops the other's timer and gauge.
    cancelShowerStuff();
    changeTuftinMode(kModeFluffy);
    cancelToothbrushModeWithAnim(false);
    auto status = getTuftinCharacterStatus();
    const bool done = status && status->didTuftinDriedHair();
    // The same restart rule as for the shower: a full total is cleared for a new round or when all
    // puzzles are unlocked, and a partial one carries on.
    if (gameDryerDuration_ >= kDryerDone && (!done || allPuzzlesUnlocked()))
        gameDryerDuration_ = 0;
    addDryerTimer();
    if (isCurrentRunning(animHairdryer_) &&
        animHairdryer_->currentFrame() < animHairdryer_->repeatEndFrame()) {
        animHairdryer_->setStopLooping(false);
        animHairdryer_->setDoOneMore(true);
        touchDownRestartSoundLoop();
        return;
    }
    playAnimation(animHairdryer_);
}

void MirrowViewController::touchUpHairdryer(const std::shared_ptr<platform::Button>& sender) {
    // The zone's release counts only while a dryer animation is on, matching the test in
    // touchHairdryer. A null sender passes and still stops the loop.
    if (sender && sender == btnHairdryerZone_ && !isDryerAnimation(currAnimation()))
        return;
    releaseButton(sender);
    if (!animHairdryer_)
        return;
    animHairdryer_->setStopLooping(true);
    if (isCurrentRunning(animHairdryer_))
        touchUp();
}

void MirrowViewController::addDryerTimer() {
    cancelShowerStuff();
    if (!dryerProgressTimer_)
        dryerProgressTimer_ = startCareTimer(&MirrowViewController::dryerTimer);
    toggleDryerProgressBar(true);
}

void MirrowViewController::dryerTimer() {
    gameDryerDuration_ += kCareStep;
    auto status = getTuftinCharacterStatus();
    // Pinned like the shower's total, so a dried kitten keeps a full gauge without earning the
    // flag twice.
    if (status && status->didTuftinDriedHair())
        gameDryerDuration_ = kDryerDone;
    if (isDryerAnimation(currAnimation()))
        toggleDryerProgressBar(true);
    if (dryerProgressBar_)
        dryerProgressBar_->setProgress(static_cast<float>(gameDryerDuration_ / kDryerDone * 100));
    checkIfHairDried();
}

void MirrowViewController::checkIfHairDried() {
    auto status = getTuftinCharacterStatus();
    if (!status || gameDryerDuration_ <= kDryerDone || status->didTuftinDriedHair() || allPuzzlesUnlocked())
        return;
    status->setDidTuftinDriedHair(true);
    changeTuftinMode(kModeFluffy);
    status->saveNewStatusWithDelay();
    toggleAllControls(true);
    if (btnHaridryer_)
        btnHaridryer_->animateBlinkWithSound();
    if (btnGallery_)
        btnGallery_->animatePuzzle();
}

// ---- gauges

platform::Rect MirrowViewController::getWorkProgressbarPosition() const {
    return isTablet() ? platform::Rect::make(20, 250, 0, 0) : platform::Rect::make(10, 120, 0, 0);
}

// The gauge leaves the scene but the object stays in its member, ready for showWorkBar to add
// again.
void MirrowViewController::removeWorkBar(std::shared_ptr<QZTuftinWorkProgressBar>& bar) {
    if (bar)
        bar->removeFromSuperview();
}

void MirrowViewController::showWorkBar(std::shared_ptr<QZTuftinWorkProgressBar>& bar, int type, bool show) {
    // Once every puzzle is unlocked there is nothing left to earn, so a request to show also
    // removes the gauge.
    if (!show || allPuzzlesUnlocked()) {
        removeWorkBar(bar);
        return;
    }
    // The pointer comes in by reference because the gauge is made on first use and must stay in
    // the caller's member. The type is 0 for the shower, 1 for the dryer and 2 for the toothbrush.
    if (!bar)
        bar = QZTuftinWorkProgressBar::initWithFrameAndType(getWorkProgressbarPosition(), type);
    bar->setHidden(false);
    if (bar->superview() != view())
        view()->addSubview(bar);
    view()->bringSubviewToFront(bar);
}

void MirrowViewController::toggleShowerProgressBar(bool show) {
    showWorkBar(showerProgressBar_, 0, show);
}

void MirrowViewController::toggleDryerProgressBar(bool show) {
    showWorkBar(dryerProgressBar_, 1, show);
}

void MirrowViewController::toggleToothbrushProgressBar(bool show) {
    showWorkBar(toothwashProgressBar_, 2, show);
}

void MirrowViewController::toggleAutoToothbrushProgressBar(bool show) {
    // This gauge is of another class and does not pass through showWorkBar, so it also shows when
    // all puzzles are unlocked.
    if (!show) {
        if (autoToothwashProgressBar_)
            autoToothwashProgressBar_->removeFromSuperview();
        return;
    }
    if (!autoToothwashProgressBar_)
        autoToothwashProgressBar_ = QZTuftinMeterProgressBar::initWithFrameAndDelegate(
            getMeterProgressbarPosition(), std::weak_ptr<QZTuftinMeterProgressBarDelegate>(kitten()));
    if (autoToothwashProgressBar_->superview() != view())
        view()->addSubview(autoToothwashProgressBar_);
    autoToothwashProgressBar_->setHidden(false);
    autoToothwashProgressBar_->toggleTimer(true);
}

// ---- cancelling

void MirrowViewController::cancelShowerStuff() {
    // The total is left alone, so a task that was interrupted goes on from where it stood.
    dropTimer(showerProgressTimer_);
    removeWorkBar(showerProgressBar_);
}

void MirrowViewController::cancelDryerStuff() {
    dropTimer(dryerProgressTimer_);
    removeWorkBar(dryerProgressBar_);
}

// Covers the tasks done by touch; the automatic brushing has its own cancelAutoToothbrushStuff and
// is not ended here.
void MirrowViewController::cancelTouchActions() {
    cancelDryerStuff();
    cancelShowerStuff();
    cancelToothbrushStuff();
}

void MirrowViewController::cancelToothbrushStuff() {
    dropFreezePerform();
    isInToothbrushMode_ = false;
    setCheckIfHitTouchDoesNotRemovesTouches(false);
    removeWorkBar(toothwashProgressBar_);
    dropTimer(toothBrushTimer_);
}

void MirrowViewController::cancelToothbrushModeWithAnim(bool spitOut) {
    // The mode must be read before cancelToothbrushStuff clears it. Only leaving a real brushing
    // restarts the audio recording; the other callers just get the clean-up.
    if (isInToothbrushMode_) {
        startAudioRecording();
        if (spitOut)
            playAnimation(animToothbrushFinish_);
    }
    cancelToothbrushStuff();
}

void MirrowViewController::cancelAutoToothbrushStuff() {
    autoToothBrushModeEnabled_ = false;
    toggleAutoToothbrushProgressBar(false);
    dropTimer(autoToothBrushTimer_);
}
