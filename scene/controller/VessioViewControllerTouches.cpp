/*
 * Turns finger events into taps and drags on the animated character, and starts random animations
 * when the scene is idle. Each finger gets a TouchS record in touchesArray_ when it lands; a
 * delayed check, or the lift if it comes first, reports an unmoved record as a tap, while enough
 * time and distance turn it into a drag. Ended and cancelled records are flagged, then swept out
 * together after the event loop. The idle part is armed by scheduleAppLoop and stays quiet while
 * the scene is paused, an animation runs or the root sound plays.
 */
#include "scene/controller/VessioViewController.h"

#include "scene/audio/AQPlayerFile.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/voice/TalkAnimation.h"
#include "scene/gestures/TouchS.h"

#include "platform/core/Random.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/input/Touch.h"

#include <algorithm>

namespace {

constexpr const char* kTapCheckKey = "checkIfHitTouch";
// The same key must be used to arm and to cancel, or an old run would stay pending.
constexpr const char* kAppLoopKey = "appLoop";

} // namespace

// ---- touches

void VessioViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    // Holds the scene until the method returns, even if something called from here drops the last
    // other reference.
    auto keepAlive = self();
    closeAboutBubble();
    const double now = platform::Clock::shared().now();
    // Bounds the list if records are left behind. Clearing also forgets fingers still down, whose
    // later events then find no record and are ignored.
    if (touchesArray_.size() > kMaxTouchRecords)
        touchesArray_.clear();
    const platform::View* root = view().get();
    for (const auto& touch : touches) {
        auto record = TouchS::create();
        record->setStartTime(now);
        record->setStartPoint(touch->locationInView(root));
        record->setLastPoint(record->startPoint());
        record->setOrigTouch(touch);
        record->setIsTouchUp(false);
        touchesArray_.push_back(record);
    }
    // One check per touch-down event; earlier ones stay pending.
    performAfterDelay(kTapCheckDelay, &VessioViewController::checkIfHitTouch, kTapCheckKey);
}

// Reports unmoved records as taps without waiting for the fingers to lift. One run takes all
// unmoved records, so a finger that landed just after the one that armed it is reported early too.
void VessioViewController::checkIfHitTouch() {
    if (animationsPaused_) {
        touchesArray_.clear();
        return;
    }
    auto keepAlive = self();
    std::vector<std::shared_ptr<TouchS>> taps;
    // Walking backwards means an erase shifts only entries already visited. It also puts the
    // newest touch first in taps.
    for (std::size_t i = touchesArray_.size(); i-- > 0;) {
        auto record = touchesArray_[i];
        if (record->didMove())
            continue;
        taps.push_back(record);
        // With the record gone, touchesEnded finds nothing for this finger and the tap is not
        // handled twice. When the flag is set, the record stays and the lift can report it again.
        if (!checkIfHitTouchDoesNotRemovesTouches_)
            touchesArray_.erase(touchesArray_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Taps are handled after the scan, so a handler that changes touchesArray_ cannot disturb the
    // loop above.
    for (const auto& record : taps) {
        record->setIsAutoTouchUp(true);
        processTouchWithPoint(record->startPoint(), record);
    }
}

void VessioViewController::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
    auto keepAlive = self();
    const platform::View* root = view().get();
    for (const auto& touch : touches) {
        if (!myAnimatedView_ || touch->view() != myAnimatedView_)
            continue;
        auto record = getTouchByUITouch(touch);
        if (!record)
            continue;
        const auto elapsed = static_cast<float>(platform::Clock::shared().now() - record->startTime());
        // Movement too soon after landing is ignored, so the jitter of a tap does not make it a
        // drag.
        if (elapsed < static_cast<float>(kMinMoveDelay))
            continue;
        const platform::Point location = touch->locationInView(root);
        // Squared distances avoid a square root: 3 across and 4 down gives 25, compared with a
        // squared limit. Measuring from the start point lets a slow drag add up over several
        // events.
        const auto distance = static_cast<int>(pointDistanceSquared(record->startPoint(), location));
        if (distance < kMinMoveDistanceSquared)
            continue;
        // Set even while a replay runs, so the touch can no longer count as a tap; just the drag
        // handling is withheld.
        record->setDidMove(true);
        if (!recAnimation_ || recAnimation_->animationPaused()) {
            touchesInCharacterMoved(touch, record, location);
            // Updated after the handler, which can therefore still read the previous point from
            // the record.
            record->setLastPoint(location);
        }
    }
    doTouchesCleanup();
}

void VessioViewController::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
    auto keepAlive = self();
    const platform::View* root = view().get();
    for (const auto& touch : touches) {
        auto record = getTouchByUITouch(touch);
        if (record)
            record->setIsTouchUp(true);
        // Touches on other views get no tap or drag handling here, but their records are still
        // flagged below.
        if (record && myAnimatedView_ && touch->view() == myAnimatedView_) {
            if (!record->didMove())
                processTouch(touch, record);
            else
                touchesInCharacterEndedAfterMoved(touch, record, touch->locationInView(root));
        }
        // Flagged after the handlers have used the record; removal waits for the sweep at the end.
        if (record)
            record->setRemoveFlag(true);
    }
    doTouchesCleanup();
}

// A cancelled touch is removed without reporting a tap or the end of a drag.
void VessioViewController::touchesCancelled(const platform::TouchSet& touches, const platform::Event&) {
    for (const auto& touch : touches) {
        if (auto record = getTouchByUITouch(touch)) {
            record->setIsTouchUp(true);
            record->setRemoveFlag(true);
        }
    }
    doTouchesCleanup();
}

void VessioViewController::doTouchesCleanup() {
    TouchS::removeFlagged(touchesArray_);
}

std::shared_ptr<TouchS>
VessioViewController::getTouchByUITouch(const std::shared_ptr<platform::Touch>& touch) const {
    return TouchS::recordFor(touchesArray_, touch);
}

void VessioViewController::processTouch(const std::shared_ptr<platform::Touch>& touch,
                                        const std::shared_ptr<TouchS>& touchS) {
    processTouchWithPoint(touch->locationInView(view().get()), touchS);
}

void VessioViewController::processTouchWithPoint(platform::Point point,
                                                 const std::shared_ptr<TouchS>& touchS) {
    // The character's handler gets the point with its record first, then the point alone through
    // the shorter overload.
    processCharacterTouchWithPoint(point, touchS);
    processTouchWithPoint(point);
}

void VessioViewController::processTouchWithPoint(platform::Point point) {
    processCharacterTouchWithPoint(point);
}

// The touch is read in root view coordinates and compared with the view's frame, so inView should
// sit directly in the root view. Edges count as inside: with x 10 and width 40, a touch at 50
// still hits.
bool VessioViewController::isTouchInView(const platform::View& inView, const platform::Touch& touch) const {
    const platform::Point location =
        touch.locationInView(const_cast<VessioViewController*>(this)->view().get());
    const platform::Rect frame = inView.frame();
    return location.x >= frame.origin.x && location.x <= frame.origin.x + frame.size.width &&
           location.y >= frame.origin.y && location.y <= frame.origin.y + frame.size.height;
}

float VessioViewController::pointDistanceSquared(platform::Point a, platform::Point b) {
    return TouchS::distanceSquared(a, b);
}

float VessioViewController::touchDistanceSquared(const platform::Touch& a, const platform::Touch& b) const {
    auto root = const_cast<VessioViewController*>(this)->view();
    return pointDistanceSquared(a.locationInView(root.get()), b.locationInView(root.get()));
}

void VessioViewController::playAnimtionWithTouchS(const std::shared_ptr<SoundAnimation>& animation,
                                                  const std::shared_ptr<TouchS>& touchS,
                                                  platform::Point currentPos) {
    if (touchS->takeAnimationStep(currentPos))
        playAnimation(animation);
}

// ---- idle loop

bool VessioViewController::resetIdleAnimationTimer(bool onlyTest) {
    const double now = platform::Clock::shared().now();
    // Measured against the old interval, before a new one may be drawn below.
    const bool elapsed = now - idleAnimTime_ > static_cast<double>(idleNextInterval_);
    if (!onlyTest) {
        idleAnimTime_ = now;
        const std::uint32_t draw = platform::Random::shared().next32();
        // At least 1, so the modulo never divides by zero. With an added time of 5, a variable
        // time of 10 and a draw of 23, the next interval is 5 + 3 = 8.
        const auto variable = static_cast<std::uint32_t>(std::max(randomAnimationDelayVariableTime_, 1));
        idleNextInterval_ = randomAnimationDelayAddedTime_ + static_cast<int>(draw % variable);
    }
    return elapsed;
}

void VessioViewController::scheduleAppLoop() {
    // Dropping the pending run first leaves at most one, so repeated calls push the idle check
    // back instead of stacking up.
    cancelPerform(kAppLoopKey);
    performAfterDelay(getIdleAnimationDelay(), &VessioViewController::appLoop, kAppLoopKey);
}

void VessioViewController::appLoop() {
    if (animationsPaused_ || appLoopIsRootAudioFileRunning())
        return;
    // The current animation is held weakly; one that no longer exists counts as idle.
    auto current = currAnimation_.lock();
    if (!current || current->animationPaused())
        playRandomAnimation();
}

bool VessioViewController::appLoopIsRootAudioFileRunning() const {
    auto current = currAnimation_.lock();
    if (talkAnimation_ && current == talkAnimation_ && !current->animationPaused())
        return true;
    return rootSoundFile_ && !rootSoundFile_->isDone();
}

void VessioViewController::playRandomAnimation() {
    // Passes on whether the idle interval has run out, as a test that leaves the timer and its
    // interval unchanged.
    playCharacterRandomAnimation(resetIdleAnimationTimer(true));
}
