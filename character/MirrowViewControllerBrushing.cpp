// Toothbrushing: by hand (the finger steers the brush around the mouth's centre, the teeth flag
// and one toothpaste after 7.5 s of brushing) and timed (the panel counts a set time down), and
// the end of every care animation.

#include "character/MirrowViewController.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "character/QZButtonWithLight.h"
#include "character/QZTuftinWorkProgressBar.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/analytics/QZAnalitics.h"
#include "minigames/puzzles/QZPuzzleButton.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/animation/InfiniteRepeatedAnimation.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/gestures/ToothbrushAnimation.h"
#include "scene/gestures/TouchS.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/ShellConstants.h"

#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"

#include <algorithm>
#include <cmath>

namespace {

// The schedule and the cancel must use this same key, or a pending freeze could not be found and
// withdrawn.
constexpr const char* kFreezeKey = "freezeToothbrushAnim";

// Takes the member by reference, so it is null on return and a second call does nothing. The timer
// is invalidated before the pointer goes, because the run loop may still hold a timer that was
// merely released.
void dropTimer(std::shared_ptr<platform::Timer>& timer) {
    if (timer)
        timer->invalidate();
    timer.reset();
}

// Each bound is exclusive: 12 s gives "close <15", while exactly 15 s gives "close <45" and
// exactly 45 s gives "close >45".
const char* closedEarlyValue(double brushed) {
    if (brushed < 5)
        return "close <5";
    if (brushed < 15)
        return "close <15";
    if (brushed < 45)
        return "close <45";
    return "close >45";
}

} // namespace

// The mask keeps the low three bits, 0 to 7, so the limit is a whole number from 4 to 11 and is
// never 0, which drawDirectionLimit reads as "not drawn yet".
int MirrowViewController::getAutoToothbrushDurationLimit() {
    return static_cast<int>(platform::Random::shared().next32() & 7u) + 4;
}

double MirrowViewController::timedBrushingSeconds(const std::optional<platform::Value>& setting) {
    // Zero would divide the panel's progress by nothing, and a negative or non-numeric value
    // would count a time that never ends: any such value gives the default.
    if (!setting || !(setting->isInt() || setting->isDouble()))
        return kDefaultTimedBrushing;
    const double seconds = setting->asDouble();
    // Infinity would pass the test against zero, so isfinite has to reject it.
    return std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultTimedBrushing;
}

void MirrowViewController::updateAutoTeethWashDurationSetting() {
    autoTeethWashDurationSetting_ =
        timedBrushingSeconds(platform::UserDefaults::standard().objectForKey(kSettingToothbrushTimer));
}

// ---- manual brushing

void MirrowViewController::touchTuftinToothbrush() {
    if (showGalleryIfTuftinReady())
        return;
    // Taken once on entry, so the shower test further down still judges the animation that was
    // running then, even if the dryer calls have changed it.
    auto current = currAnimation();
    if (isDryerAnimation(current) && current == animHairdryer_)
        touchUpHairdryer(nullptr);
    else
        cancelDryerStuff();
    if (isShowerAnimation(current) && current == animShower_)
        touchUpShower(nullptr);
    else
        cancelShowerStuff();
    if (btnToothbrush_)
        btnToothbrush_->setAdjustsImageWhenHighlighted(true);
    auto status = getTuftinCharacterStatus();
    const bool washed = status && status->didTuftinWashTeeth();
    // A full count starts over when the teeth are no longer clean, or when all puzzles are
    // unlocked and the clean flag is therefore not set by checkToothWash. Clean teeth with puzzles
    // left keep the full bar.
    if (gameTeethWashDuration_ >= kTeethDone && (!washed || allPuzzlesUnlocked()))
        gameTeethWashDuration_ = 0;
    // Kept for freezeToothbrushAnimAndSpitOutIfDone, which compares it with the flag at the end to
    // see whether this session cleaned the teeth.
    toothbrushWasToothCleanBeforeBrushing_ = washed;
    // Toothpaste is needed only for dirty teeth: with none left, clean teeth can still be brushed,
    // but dirty ones lead to the purchase and brushing does not start.
    if (status && status->toothpasteCount() <= 0 && !washed) {
        purchaseToothpaste(false);
        return;
    }
    if (currentMode() != kModeDry) {
        // The kitten shakes itself dry first; the brushing starts when that ends.
        toothbrushModePending_ = true;
        // A second tap during the shake must not start it again. When it ends,
        // characterAnimationDidFinish sees the pending flag and calls this method once more.
        if (currAnimation() != animPokeHead_)
            playAnimation(animPokeHead_);
        return;
    }
    // A freeze still waiting from an earlier release would otherwise stop the brush that is about
    // to start.
    dropFreezePerform();
    easterEggArray_.clear();
    easterEggArrayExists_ = true;
    stopAudioRecording();
    isInToothbrushMode_ = true;
    if (btnToothBrushTimer_)
        btnToothBrushTimer_->setHidden(false);
    // A timer left from an earlier touch would run beside the new one, and each step of brushing
    // would be counted twice.
    dropTimer(toothBrushTimer_);
    toothBrushTimer_ = startCareTimer(&MirrowViewController::checkToothWash);
    // The pair -1, -1 means that no centre is set; steerToothbrush places one at the next finger
    // it finds.
    toothbrushCenter_ = {-1, -1};
    setCheckIfHitTouchDoesNotRemovesTouches(true);
    autoToothBrushSameModeDuration_ = 0;
    unfreezeToothbrushAnim();
    playToothbrushAnim();
}

// Letting go does not stop the brush at once: it runs on for kFreezeDelay, and playToothbrushAnim
// withdraws the freeze if brushing resumes before then.
void MirrowViewController::touchUpTuftinToothbrush() {
    if (btnToothbrush_) {
        btnToothbrush_->setHighlighted(false);
        btnToothbrush_->setSelected(false);
    }
    scheduleFreeze();
}

void MirrowViewController::dropFreezePerform() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kFreezeKey);
}

void MirrowViewController::scheduleFreeze() {
    // Only the latest release counts, so the delay starts again instead of several freezes piling
    // up.
    dropFreezePerform();
    // The closure holds the scene weakly and does nothing if the scene is gone when the delay
    // ends.
    std::weak_ptr<MirrowViewController> weak = kitten();
    platform::RunLoop::main().performAfterDelay(
        kitten(), kFreezeDelay,
        [weak] {
            if (auto scene = weak.lock())
                scene->freezeToothbrushAnim();
        },
        kFreezeKey);
}

// Works in two states. Without a centre, a finger places one and starts the brush. With a centre,
// the finger's position picks the direction, and lifting the finger freezes the brush and clears
// the centre, so the next touch begins afresh.
void MirrowViewController::steerToothbrush() {
    if (toothbrushCenter_.x == -1 && toothbrushCenter_.y == -1) {
        if (!touchesArray_.empty()) {
            placeToothbrushCenter();
            unfreezeToothbrushAnim();
            playToothbrushAnim();
        }
        return;
    }
    if (touchesArray_.empty()) {
        freezeToothbrushAnim();
        toothbrushCenter_ = {-1, -1};
        return;
    }
    unfreezeToothbrushAnim();
    // The old mode is kept so that small moves within one direction do not play the animation
    // again.
    const int before = toothbrushMode_;
    setToothbrushMode(touchesArray_.front()->lastPoint());
    if (toothbrushMode_ != before)
        playToothbrushAnim();
}

// With r = 40 and kLeft, a finger at (200, 100) puts the centre at (260, 100). setToothbrushMode
// then finds dx = -60, outside the radius, and stays on kLeft, so the brush does not jump at first
// contact.
void MirrowViewController::placeToothbrushCenter() {
    // The finger lands in the current direction: the centre sits 1.5 r away from it.
    platform::Point center = touchesArray_.front()->lastPoint();
    const double offset = 1.5 * toothbrushMiddleRadius_;
    switch (toothbrushMode_) {
    case ToothbrushAnimation::kLeft:
        center.x += offset;
        break;
    case ToothbrushAnimation::kRight:
        // Held at 0: a finger at x = 20 with r = 40 would otherwise give -40, and negative
        // coordinates are kept for the unset mark.
        center.x = std::max(0.0, center.x - offset);
        break;
    case ToothbrushAnimation::kUp:
        center.y += offset;
        break;
    case ToothbrushAnimation::kDown:
        center.y = std::max(0.0, center.y - offset);
        break;
    default:
        break;
    }
    toothbrushCenter_ = center;
}

void MirrowViewController::setToothbrushMode(platform::Point point) {
    const double dx = point.x - toothbrushCenter_.x;
    const double dy = point.y - toothbrushCenter_.y;
    const double r = toothbrushMiddleRadius_;
    int mode = ToothbrushAnimation::kMiddle;
    // Squares are compared, so no root is needed, and a point exactly on the circle already counts
    // as a direction. With r = 40, the offset (30, 30) gives 1800 against 1600; the tie between
    // the axes goes to the vertical one, and as y grows downwards the result is kDown.
    if (dx * dx + dy * dy >= r * r) {
        if (std::abs(dx) > std::abs(dy))
            mode = dx > 0 ? ToothbrushAnimation::kRight : ToothbrushAnimation::kLeft;
        else
            mode = dy > 0 ? ToothbrushAnimation::kDown : ToothbrushAnimation::kUp;
    }
    // Records only changes to a real direction, so this must run before toothbrushMode_ is
    // overwritten. The list holds up to nine entries; the next change empties it and ends
    // recording until touchTuftinToothbrush turns it on again.
    if (easterEggArrayExists_ && mode != toothbrushMode_ && mode != ToothbrushAnimation::kMiddle) {
        if (easterEggArray_.size() > 8) {
            easterEggArray_.clear();
            easterEggArrayExists_ = false;
        } else {
            easterEggArray_.push_back(mode);
        }
    }
    toothbrushMode_ = mode;
}

void MirrowViewController::playToothbrushAnim() {
    animToothbrush_->setTargetMode(toothbrushMode_);
    dropFreezePerform();
    // The running brush follows the new target while its loop sound goes on.
    if (rootSoundFile_ && rootSoundFile_->loopingStartEndEnabled())
        return;
    if (currAnimation() == std::static_pointer_cast<SoundAnimation>(animToothbrush_))
        animToothbrush_->setContinueAnimationOnResume(true);
    playAnimation(animToothbrush_);
}

// Timed brushing ignores this call. With spitOut, the finishing animation comes only if the teeth
// went from dirty to clean during this session; otherwise an ad is offered instead.
void MirrowViewController::freezeToothbrushAnimAndSpitOutIfDone(bool spitOut) {
    if (autoToothBrushModeEnabled_)
        return;
    animToothbrush_->setAnimationFrozen(true);
    touchUp();
    if (!spitOut)
        return;
    auto status = getTuftinCharacterStatus();
    if (status && status->didTuftinWashTeeth() && !toothbrushWasToothCleanBeforeBrushing_)
        cancelToothbrushModeWithAnim(true);
    else
        showPremiumAd("qz_ad_pos_toothbrush");
}

void MirrowViewController::unfreezeToothbrushAnim() {
    animToothbrush_->setAnimationFrozen(false);
}

bool MirrowViewController::isToothbrushAnimationInProgress() const {
    return !animToothbrush_->animationPaused() && !animToothbrush_->animationFrozen();
}

// Manual and timed brushing pass the same counter but separate limits. A limit of 4 keeps the
// direction for four calls and draws a new one on the fifth, along with a new limit. The draw may
// repeat the current direction.
void MirrowViewController::drawDirectionLimit(int& count, int& limit,
                                              const std::shared_ptr<ToothbrushAnimation>& brush) {
    ++count;
    if (limit == 0)
        limit = getAutoToothbrushDurationLimit();
    if (count <= limit)
        return;
    count = 0;
    limit = getAutoToothbrushDurationLimit();
    toothbrushMode_ = static_cast<int>(platform::Random::shared().uniform(5));
    brush->setTargetMode(toothbrushMode_);
}

void MirrowViewController::checkToothWash() {
    // The timer ends itself here once brushing mode has been left, whichever path left it.
    if (!isInToothbrushMode_) {
        dropTimer(toothBrushTimer_);
        return;
    }
    toggleToothbrushProgressBar(true);
    // A finger resting on the button gives no direction to follow, so the brush wanders at random
    // as in timed mode.
    if (autoToothBrushModeEnabled_ || (btnToothbrush_ && btnToothbrush_->isTouchInside()))
        drawDirectionLimit(autoToothBrushSameModeDuration_, toothbrushSameModeDurationLimit_,
                           animToothbrush_);
    auto status = getTuftinCharacterStatus();
    // Clean teeth pin the count at full on each tick, so it cannot keep growing while brushing
    // goes on.
    if (status && status->didTuftinWashTeeth())
        gameTeethWashDuration_ = kTeethDone;
    // Time counts only while the brush really moves; a paused or frozen brush adds nothing.
    if (isToothbrushAnimationInProgress()) {
        gameTeethWashDuration_ += kCareStep;
        if (status && gameTeethWashDuration_ > kTeethDone && !status->didTuftinWashTeeth() &&
            !allPuzzlesUnlocked()) {
            // Setting the flag makes the condition above fail on later ticks, so one cleaning uses
            // one toothpaste.
            status->setDidTuftinWashTeeth(true);
            status->saveNewStatusWithDelay();
            toggleAllControls(true);
            status->useToothpaste();
            if (btnToothbrush_)
                btnToothbrush_->animateBlinkWithSound();
            if (btnGallery_)
                btnGallery_->animatePuzzle();
        }
    }
    if (toothwashProgressBar_)
        toothwashProgressBar_->setProgress(static_cast<float>(gameTeethWashDuration_ / kTeethDone * 100));
}

// ---- timed brushing

void MirrowViewController::autoToothBrush() {
    // One call serves as a toggle. checkAutoToothWash also makes it when the time has run out, and
    // endTimedBrushing then works out from the count whether the session was completed or closed
    // early.
    closeUpdateBanner();
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
    if (autoToothBrushModeEnabled_)
        endTimedBrushing();
    else
        startTimedBrushing();
}

void MirrowViewController::startTimedBrushing() {
    if (showGalleryIfTuftinReady())
        return;
    platform::Application::shared().setIdleTimerDisabled(true);
    cancelTouchActions();
    // Must come before the panel is filled and the timer starts, since both work from this
    // setting.
    updateAutoTeethWashDurationSetting();
    autoTeethWashDuration_ = 0;
    showAds(false);
    if (AnimRecording::sharedRecording()->isRecording()) {
        stopAnimationRecording(false);
        resumeAnimations();
    }
    stopAudioRecording();
    autoToothBrushModeEnabled_ = true;
    toggleAllControls(false);
    toggleAutoToothbrushProgressBar(true);
    // The panel is used without a null check, so the toggle just above has to have put it in
    // place.
    autoToothwashProgressBar_->setProgressAndTimeRemaining(0,
                                                           static_cast<float>(autoTeethWashDurationSetting_));
    toothbrushMode_ = ToothbrushAnimation::kMiddle;
    playAnimation(animToothbrushAutoMode_);
    dropTimer(autoToothBrushTimer_);
    autoToothBrushTimer_ = startCareTimer(&MirrowViewController::checkAutoToothWash);
}

void MirrowViewController::endTimedBrushing() {
    toothBrushFrame_ = 0;
    auto& application = platform::Application::shared();
    application.setIdleTimerDisabled(true);
    application.setIdleTimerDisabled(false);
    touchUp();
    std::string value;
    // Enough time counts as completed and plays the finish, during which timed mode stays on until
    // characterAnimationDidFinish clears it. A second call while that animation runs takes the
    // other branch and closes everything at once.
    if (autoTeethWashDurationSetting_ <= autoTeethWashDuration_ &&
        currAnimation() != animAutoToothbrushFinish_) {
        dropTimer(autoToothBrushTimer_);
        if (autoToothwashProgressBar_)
            autoToothwashProgressBar_->toggleTimer(false);
        playAnimation(animAutoToothbrushFinish_);
        value = platform::format("completed %d", static_cast<int>(autoTeethWashDurationSetting_));
    } else {
        cancelAutoToothbrushStuff();
        showAds(true);
        toggleAllControls(true);
        playAnimation(animBlink_);
        value = closedEarlyValue(autoTeethWashDuration_);
    }
    QZAnalitics::event("ToothbrushTimer", platform::Dictionary{{"time", platform::Value(value)}});
    startAudioRecording();
}

void MirrowViewController::checkAutoToothWash() {
    toggleAutoToothbrushProgressBar(true);
    if (autoToothBrushModeEnabled_)
        drawDirectionLimit(autoToothBrushSameModeDuration_, autoToothBrushSameModeDurationLimit_,
                           animToothbrushAutoMode_);
    // Only time under the brushing animation counts; another animation in between holds the
    // countdown still.
    if (currAnimation() == std::static_pointer_cast<SoundAnimation>(animToothbrushAutoMode_)) {
        autoTeethWashDuration_ += kCareStep;
        if (autoTeethWashDuration_ > autoTeethWashDurationSetting_)
            autoToothBrush();
    }
    // The guard avoids a division by zero. With 30 s done of 120, the panel gets 25 percent and 90
    // s remaining.
    if (autoToothwashProgressBar_ && autoTeethWashDurationSetting_ > 0)
        autoToothwashProgressBar_->setProgressAndTimeRemaining(
            static_cast<float>(autoTeethWashDuration_ / autoTeethWashDurationSetting_ * 100),
            static_cast<float>(autoTeethWashDurationSetting_ - autoTeethWashDuration_));
}

// ---- the end of an animation

bool MirrowViewController::characterAnimationDidFinish(const std::shared_ptr<SoundAnimation>& a) {
    if (a == animAutoToothbrushFinish_) {
        autoToothBrushModeEnabled_ = false;
        toggleAutoToothbrushProgressBar(false);
        showAds(true);
        toggleAllControls(true);
    }
    const bool shower = isShowerAnimation(a);
    const bool dryer = isDryerAnimation(a);
    if (shower || dryer) {
        cancelShowerStuff();
        cancelDryerStuff();
    }
    if (shower || dryer || a == animToothbrushFinish_) {
        const char* position = shower  ? "qz_ad_pos_shower"
                               : dryer ? "qz_ad_pos_hairdryer"
                                       : "qz_ad_pos_toothbrush";
        // The gallery goes first, and the ad is tried only when the gallery did not open. If
        // either one shows, the rest of the handling is skipped, including a pending start of
        // brushing.
        if (showGalleryIfTuftinReady() || showPremiumAd(position))
            return false;
    }
    if (a == animPokeHead_) {
        changeTuftinMode(kModeDry);
        // With brushing pending, the blink is left out because the brush starts right below.
        if (!toothbrushModePending_)
            playAnimation(animBlink_);
    } else if (currentMode() != kModeFluffy && a == animHairdryer_) {
        auto status = getTuftinCharacterStatus();
        if (status && status->didTuftinDriedHair())
            changeTuftinMode(kModeDry);
    }
    if (toothbrushModePending_) {
        // Cleared before the call, because touchTuftinToothbrush may set it again if the kitten is
        // still not dry.
        toothbrushModePending_ = false;
        touchTuftinToothbrush();
        // The finger may have left the button while the kitten was shaking. That release came
        // before brushing began, so it is repeated here to schedule the freeze.
        if (!btnToothbrush_ || !btnToothbrush_->isTouchInside())
            touchUpTuftinToothbrush();
        return false;
    }
    if (!isInToothbrushMode_)
        return true;
    // In brushing mode a finger still down keeps the brush going after another animation ends;
    // without a finger or timed mode it is left frozen.
    if (!touchesArray_.empty()) {
        unfreezeToothbrushAnim();
        playToothbrushAnim();
    } else if (autoToothBrushModeEnabled_) {
        playToothbrushAnim();
    } else {
        freezeToothbrushAnim();
    }
    return true;
}
