// QZWheelView: touches, the spin, the result and the end of a visit.

#include "minigames/wheel/QZWheelView.h"

#include "marketing/analytics/QZAnalitics.h"
#include "minigames/MinigameStatus.h"
#include "minigames/wheel/QZTuftinBadPopUpView.h"
#include "minigames/wheel/QZTuftinGoodPopUpView.h"

#include "platform/audio/SoundEffects.h"
#include "platform/core/Random.h"
#include "platform/core/Value.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/input/Touch.h"

#include <algorithm>
#include <cmath>

namespace {

bool isSpinningState(int state) {
    return state == QZWheelView::kSpinningPositive || state == QZWheelView::kSpinningNegative;
}

} // namespace

// Runs the action later unless the wheel has gone by then. Requests are filed under this wheel as
// target, which is what lets autoSpinEnd and resetAnimationPopup drop them with one cancel call.
void QZWheelView::after(double delay, const char* key, void (QZWheelView::*action)()) {
    std::weak_ptr<QZWheelView> weak = self();
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), delay,
        [weak, action] {
            if (auto wheel = weak.lock())
                ((*wheel).*action)();
        },
        key);
}

// ---- touches

float QZWheelView::calculateDistanceFromCenter(platform::Point point) const {
    const platform::Point c = bounds().center();
    return static_cast<float>(std::hypot(point.x - c.x, point.y - c.y));
}

void QZWheelView::clearMomentums() {
    prevMomentums_.fill(0);
    nextVel_ = 0;
}

bool QZWheelView::ignoreTouch(float distance) const {
    // The limits themselves belong to the ring: on a phone 40 and 160 are accepted, 39.9 counts as
    // the centre and 160.1 as outside.
    const float inner = tablet_ ? 80 : 40, outer = tablet_ ? 320 : 160;
    return distance < inner || distance > outer;
}

bool QZWheelView::isOnCentre(float distance) const {
    return distance < (tablet_ ? 80 : 40);
}

float QZWheelView::fingerAngle(platform::Point point, float& dx, float& dy) const {
    const platform::Point c = container_->center();
    dx = static_cast<float>(point.x - c.x);
    dy = static_cast<float>(point.y - c.y);
    return std::atan2(dy, dx);
}

void QZWheelView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    auto keep = self();
    for (const auto& touch : touches) {
        const platform::Point point = touch->locationInView(this);
        const float distance = calculateDistanceFromCenter(point);
        if (wheelState_ == kPopupFinished) {
            close();
            return;
        }
        // Holding the centre charges a spin. The delayed autoSpinEnd starts it if the finger stays
        // down too long or is lifted away from the centre, where touchesEnded does nothing for
        // this state.
        if (wheelState_ == kReady && isOnCentre(distance)) {
            autoSpinStart_ = platform::Clock::shared().now();
            after(kAutoSpinDelay, "autoSpinEnd", &QZWheelView::autoSpinEnd);
            wheelState_ = kCentreHeld;
            return;
        }
        rotationStep_ = 0;
        clearMomentums();
        float dx = 0, dy = 0;
        // A drag is measured against this angle and the transform saved below, so handleMove can
        // set the whole turn each time instead of adding up small ones.
        startAngle_ = fingerAngle(point, dx, dy);
        lastVel_ = startAngle_;
        prevDy_ = dy;
        angleDeltaFromLast_ = 0;
        startTransform_ = container_->transform();
        if (!ignoreTouch(distance) && wheelState_ == kReady) {
            markerShine_->setHidden(true);
            setSlicesAlpha(0.9);
        }
    }
}

void QZWheelView::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
    auto keep = self();
    for (const auto& touch : touches) {
        const platform::Point point = touch->locationInView(this);
        lastMovedPt_ = point;
        if (wheelState_ != kReady && wheelState_ != kDragging)
            return;
        if (ignoreTouch(calculateDistanceFromCenter(point))) {
            if (wheelState_ != kDragging)
                return;
            // Leaving the ring lets the wheel go; this event still turns it once more.
            startRealRotation();
        } else if (wheelState_ == kReady) {
            wheelState_ = kDragging;
        }
        handleMove(point);
    }
}

void QZWheelView::handleMove(platform::Point point) {
    highlightRotationEnd(true, true);
    float dx = 0, dy = 0;
    const float angle = fingerAngle(point, dx, dy);
    // Left of the centre atan2 jumps between pi and -pi as the finger crosses the horizontal.
    const bool crossed = dx < 0 && ((prevDy_ <= 0 && dy > 0) || (prevDy_ >= 0 && dy < 0));
    // lastVel_ holds the previous finger angle, not a speed. Outside the crossing case a finger
    // going from 0.50 to 0.45 rad gives +0.05, and rotateWheel turns by -step for a positive
    // velocity, so the spin continues the way the finger was going.
    const float change = crossed ? angle + lastVel_ : lastVel_ - angle;
    angleDeltaFromLast_ = change;
    lastVel_ = angle;
    prevDy_ = dy;
    // The array is a ring: once full, a new change overwrites the oldest, so startRealRotation
    // averages the latest moves. Slots not written since the touch began count as zero.
    prevMomentums_[static_cast<std::size_t>(nextVel_)] = change;
    nextVel_ = (nextVel_ + 1) % static_cast<int>(prevMomentums_.size());
    container_->setTransform(startTransform_.rotated(angle - startAngle_));
}

void QZWheelView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
    auto keep = self();
    for (const auto& touch : touches) {
        const float distance = calculateDistanceFromCenter(touch->locationInView(this));
        if (isOnCentre(distance) && wheelState_ == kCentreHeld) {
            wheelState_ = kCentreReleased;
            autoSpinEnd();
        }
        // A tap on the ring without a move also spins: all momentums are zero, so the wheel takes
        // the negative direction at the low speed set by initWheelRotation.
        if (!ignoreTouch(distance) && (wheelState_ == kReady || wheelState_ == kDragging))
            startRealRotation();
    }
}

// ---- the spin

void QZWheelView::autoSpinEnd() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    auto& random = platform::Random::shared();
    // Strength grows with the time held: 0.4 s gives 0.4 of kFastVelocity. A second or more is
    // replaced by a random 0.90 to 0.99, so a full charge does not give the same spin every time.
    double held = std::min(1.0, platform::Clock::shared().now() - autoSpinStart_);
    if (held >= 1.0)
        held = 0.90 + 0.01 * (random.next32() % 10);
    const float sign = random.next32() % 2 == 1 ? -1.0f : 1.0f;
    weightedVel_ = static_cast<float>(held) * kFastVelocity * sign;
    startRealRotation();
}

void QZWheelView::startRealRotation() {
    // One spin per wheel, never after the clean-up.
    if (wheelState_ > kDragging)
        return;
    // Only a touch on the ring takes its velocity from the finger; after a centre hold autoSpinEnd
    // has already set weightedVel_.
    if (wheelState_ == kReady || wheelState_ == kDragging) {
        float sum = 0;
        for (float momentum : prevMomentums_)
            sum += momentum;
        weightedVel_ = sum / static_cast<float>(prevMomentums_.size());
    }
    // This happens as the spin starts, so a spin cut short by the clean-up has already reset the
    // time.
    if (auto status = MinigameStatus::current())
        status->resetLastRewardTime(true);
    currentTime_ = 0;
    std::weak_ptr<QZWheelView> weak = self();
    rotationTimer_ = platform::RunLoop::main().scheduleTimer(kTickInterval, platform::Timer::Repeats::Yes,
                                                             [weak](platform::Timer& timer) {
                                                                 if (auto wheel = weak.lock())
                                                                     wheel->rotateWheel();
                                                                 else
                                                                     timer.invalidate();
                                                             });
    // The timer ticks from the run loop, after this method has returned, so the state and the
    // speed factors are in place for the first tick. Zero velocity counts as negative, matching
    // the branch in initWheelRotation.
    wheelState_ = weightedVel_ > 0 ? kSpinningPositive : kSpinningNegative;
    initWheelRotation();
}

// Turns the raw velocity into the spin's parameters. s is the speed without its sign: above
// kFastVelocity it becomes 0.090 to 0.099, below kSlowVelocity 0.008 to 0.0179, and otherwise it
// stays as it is. Only the slow case also replaces v, keeping its direction, so getVelocityWith
// does not divide by zero after a tap.
void QZWheelView::initWheelRotation() {
    auto& random = platform::Random::shared();
    const float r = static_cast<float>(random.next32() % 100) / 10000.0f;
    float v = weightedVel_;
    float s = 0;
    if (v > 0) {
        if (v > kFastVelocity)
            s = 0.09f + 0.001f * static_cast<float>(random.next32() % 10);
        else if (v < kSlowVelocity)
            s = v = 0.008f + r;
        else
            s = v;
    } else {
        if (v < -kFastVelocity) {
            s = 0.09f + 0.001f * static_cast<float>(random.next32() % 10);
        } else if (v > -kSlowVelocity) {
            v = -0.008f - r;
            s = 0.008f + r;
        } else {
            s = -v;
        }
    }
    weightedVel_ = v;
    kR_ = s / 2;
    // Faster spins get a lower tick limit: s = 0.05 gives 500, hence 3500 ticks once rotateWheel
    // adds 3000, and s = 0.09 gives 100, hence 3100.
    deltaTime_ = (100 - 1000 * s) * 10;
}

// The result equals 1 - sqrt(1 - ((T - t) / (T + x))^2) with x = 1 / velocity, a curve that drops
// fast at first and reaches 0 at t = T. For velocity 0.05 and T = 3500 it starts near 0.894 and is
// near 0.132 halfway. The velocity must be positive.
float QZWheelView::getVelocityWith(float velocity, float totalTime, float currentTime) {
    const float x = 1 / velocity;
    const float span = (totalTime + x) * (totalTime + x);
    const float inner =
        span * (2 * totalTime * currentTime + 2 * totalTime * x + x * x - currentTime * currentTime);
    return (span - static_cast<float>(std::sqrt(static_cast<double>(inner)))) / span;
}

void QZWheelView::rotateWheel() {
    if (!isSpinningState(wheelState_))
        return;
    auto keep = self();
    highlightRotationEnd(true, true);
    const float total = deltaTime_ + 3000;
    // The velocity is passed on without its sign, and the direction comes back in through the
    // state. The spin ends at the tick limit or when a step gets smaller than kMinStep, whichever
    // comes first.
    const float v = wheelState_ == kSpinningPositive ? weightedVel_ : -weightedVel_;
    const float step = kR_ * getVelocityWith(v, total, currentTime_);
    currentTime_ += 1;
    rotationStep_ = step;
    rotateContainer(wheelState_ == kSpinningPositive ? -step : step);
    if (currentTime_ >= total || step < kMinStep) {
        if (rotationTimer_)
            rotationTimer_->invalidate();
        rotationTimer_.reset();
        wheelState_ = kStopped;
        endShineAnimation();
    }
}

void QZWheelView::rotateContainer(double angle) {
    container_->setTransform(container_->transform().rotated(angle));
}

void QZWheelView::stopRotating() {
    if (rotationTimer_)
        rotationTimer_->invalidate();
    rotationTimer_.reset();
    // startRealRotation and startEndingPopUp both refuse to go on from this state.
    wheelState_ = kCleanedUp;
}

// ---- the result

void QZWheelView::endShineAnimation() {
    // The last tick's turn may have brought the next slot under the marker: the prize is the
    // slot shown there at rest, never the one seen before that turn.
    highlightRotationEnd(true, true);
    const int prize = filledSegments_[static_cast<std::size_t>(currentValue_)];
    if (prize <= 0) {
        startEndingPopUp();
        return;
    }
    // The award is booked before the glow begins, so closing the screen during the animation does
    // not lose it. A slot with kNotANumber glows without an award.
    if (prize != kNotANumber)
        updateAwardNumber(prize);
    markerShine_->setHidden(false);
    fadeInOutForView(markerShine_, 0.2f, 0.2f, prize);
}

void QZWheelView::updateAwardNumber(int n) {
    if (auto status = MinigameStatus::current())
        status->didWonToothPaste(n);
}

void QZWheelView::fadeInOutForView(const std::shared_ptr<platform::View>& view, float duration, float delay,
                                   int wheelValue) {
    platform::SoundEffects::shared()->play(wheelValue > 4 ? soundPathWheelMegaWin_ : soundPathWheelWin_, 1, 0, 1);
    std::weak_ptr<QZWheelView> weak = self();
    // The stages are chained: fade in, wait, fade out, popup. With 0.2 s for both duration and
    // delay the popup comes after about 0.6 s.
    platform::View::animate(
        duration, [view] { view->setAlpha(1); },
        [weak, view, duration, delay](bool) {
            platform::View::animate(duration, delay, [view] { view->setAlpha(0); },
                                    [weak](bool) {
                                        if (auto wheel = weak.lock())
                                            wheel->startEndingPopUp();
                                    });
        });
}

void QZWheelView::fadeOutWheelWithDuration(float duration) {
    platform::View::animate(duration, [this] {
        // The parts are faded one by one because the popup becomes a subview of this same wheel
        // and would vanish with it.
        for (const std::shared_ptr<platform::View>& view :
             {container_, std::static_pointer_cast<platform::View>(marker_),
              std::static_pointer_cast<platform::View>(markerShine_),
              std::static_pointer_cast<platform::View>(wheelBg_), std::static_pointer_cast<platform::View>(imShadow_)})
            view->setAlpha(0);
    });
}

void QZWheelView::startEndingPopUp() {
    // A wheel cleaned up while its glow faded shows nothing more.
    if (wheelState_ == kCleanedUp)
        return;
    fadeOutWheelWithDuration(0.5f);
    const int prize = filledSegments_[static_cast<std::size_t>(currentValue_)];
    std::weak_ptr<QZTuftinPopUpViewDelegate> popupDelegate;
    if (auto delegate = delegate_.lock())
        popupDelegate = delegate;
    const auto& bundle = platform::Bundle::main();
    std::shared_ptr<platform::View> popup;
    if (prize < 1) {
        popup = QZTuftinBadPopUpView::initWithFrame(frame(), bundle.localizedString("Try again tomorrow!"),
                                                    popupDelegate);
        popup->setTag(kBadPopupTag);
    } else {
        popup = QZTuftinGoodPopUpView::initWithFrame(frame(), bundle.localizedString("You won"), true, prize,
                                                     popupDelegate);
        popup->setTag(kGoodPopupTag);
    }
    addSubview(popup);
    scheduleAutoClose();
}

std::shared_ptr<platform::View> QZWheelView::popup() const {
    for (const auto& view : subviews())
        if (view->tag() == kGoodPopupTag || view->tag() == kBadPopupTag)
            return view;
    return nullptr;
}

void QZWheelView::scheduleAutoClose() {
    after(kAutoCloseDelay, "close", &QZWheelView::close);
}

void QZWheelView::animationFinished() {
    // From here on the next touch closes the screen; touches while the popup is still animating do
    // not.
    wheelState_ = kPopupFinished;
}

void QZWheelView::resetAnimationPopup() {
    // Once this has run, the wheel can no longer reach the screen, neither by itself nor through
    // the popup, and no delayed spin or close is left pending.
    delegate_.reset();
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    for (const auto& view : subviews()) {
        if (auto good = std::dynamic_pointer_cast<QZTuftinGoodPopUpView>(view); good && view->tag() == kGoodPopupTag)
            good->setDelegate({});
        if (auto bad = std::dynamic_pointer_cast<QZTuftinBadPopUpView>(view); bad && view->tag() == kBadPopupTag)
            bad->setDelegate({});
    }
}

void QZWheelView::writeAnalitics() {
    // "cancel" remains for a visit ended during a drag, a centre hold or a spin; an untouched
    // wheel reports "close" and a finished spin the key of its slot.
    std::string value = "cancel";
    if (wheelState_ == kReady)
        value = "close";
    else if (wheelState_ == kStopped || wheelState_ == kPopupFinished)
        value = segmentsByKeys_[currentValue_];
    QZAnalitics::event(kAnalyticsEvent, platform::Dictionary{{isPushMode_ ? "pushReward" : "dailyReward", value}});
}

void QZWheelView::close() {
    // The delegate may pop the screen and release the wheel while this call is still running.
    auto keep = self();
    if (auto delegate = delegate_.lock())
        delegate->close();
}
