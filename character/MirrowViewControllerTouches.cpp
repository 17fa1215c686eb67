// How the kitten answers taps, drags and petting: the zones, the face stretch, the petting loop,
// the poke counter and the rules that refuse, restart or replace a requested animation.

#include "character/MirrowViewController.h"

#include "character/QZButtonWithLight.h"
#include "scene/gestures/FaceStretchAnimation.h"
#include "scene/animation/InfiniteRepeatedAnimation.h"
#include "scene/gestures/PettingAnimation.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/gestures/ToothbrushAnimation.h"
#include "scene/gestures/TouchS.h"

#include "platform/foundation/time/Clock.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/input/Touch.h"

#include <cmath>
#include <cstdlib>

namespace {

// A stretch begins once the finger is at least 31 points sideways of its start point; at 30
// nothing plays yet.
constexpr int kStretchStart = 31;
constexpr int kStretchStep = 4;
constexpr int kStretchMinDx = 4;

// Touch coordinates compare as whole, non-negative points.
int whole(double value) {
    // The cast drops the fraction and abs drops the sign, so -3.7 becomes 3.
    return std::abs(static_cast<int>(value));
}

bool frameContains(const std::shared_ptr<platform::Button>& zone, platform::Point p) {
    return zone && zone->frame().contains(p);
}

} // namespace

bool MirrowViewController::isPokeAnim(const std::shared_ptr<SoundAnimation>& animation) const {
    return animation &&
           (animation == animPokeBody_ || animation == animLeftFoot_ || animation == animRightFoot_);
}

bool MirrowViewController::isPokeHeadWetOrFluffy(const std::shared_ptr<SoundAnimation>& animation) const {
    return animation && (animation == animPokeHeadSet_[1] || animation == animPokeHeadSet_[2]);
}

bool MirrowViewController::isFaceStretch(const std::shared_ptr<SoundAnimation>& animation) const {
    return animation && (animation == animFaceStretchLeftD_ || animation == animFaceStretchRightD_);
}

// The window runs from the poke that opened it, because counted pokes do not move lastPoke_. A
// poke that comes kPokeBurst or more after that opens a new window and is not counted itself. The
// old count carries over; in this code it returns to 0 when a laugh is chosen.
void MirrowViewController::pokeCountInc() {
    const double now = platform::Clock::shared().now();
    if (now - lastPoke_ < kPokeBurst)
        ++pokeCount_;
    else
        lastPoke_ = now;
}

// ---- taps

void MirrowViewController::processCharacterTouchWithPoint(platform::Point p) {
    if (autoToothBrushModeEnabled_)
        return;
    std::shared_ptr<SoundAnimation> animation;
    // The feet are tested first, so where zones overlap a foot wins over the body and the body
    // over the head.
    if (frameContains(btnLeftFoot_, p)) {
        animation = animLeftFoot_;
    } else if (frameContains(btnRightFoot_, p)) {
        animation = animRightFoot_;
    } else if (btnBody_ && btnBody_->frame().contains(p)) {
        animation = animPokeBody_;
        // Rewinding a running body poke in canPlayCharacterAnimation raises the count without
        // choosing a laugh, so the count is tested here as well.
        if (pokeCount_ > 3) {
            pokeCount_ = 0;
            animation = animLOL_;
        }
    } else if (frameContains(btnHead_, p)) {
        // Unlike a foot or body tap, a head tap does not cancel toothbrush mode; it is ignored
        // there.
        if (!isInToothbrushMode_)
            playAnimation(animPokeHead_);
        return;
    } else {
        return;
    }
    cancelToothbrushModeWithAnim(false);
    // The mode must be dry before the request, because playCharacterAnimation answers foot and
    // body pokes with animPokeHead_ in the other modes.
    if (isPokeHeadWetOrFluffy(currAnimation()))
        changeTuftinMode(kModeDry);
    playAnimation(animation);
}

// ---- drags

bool MirrowViewController::canHadleStretchMove(const std::shared_ptr<platform::Touch>&,
                                               const std::shared_ptr<TouchS>& t, platform::Point p) const {
    // The move must be more than 4 points sideways and more sideways than vertical. From (100,
    // 50), the point (106, 53) gives 6 and 3 and passes, while (104, 50) gives 4 and fails.
    const int dx = std::abs(whole(p.x) - whole(t->startPoint().x));
    const int dy = std::abs(whole(p.y) - whole(t->startPoint().y));
    return dx > kStretchMinDx && dx > dy;
}

void MirrowViewController::touchesInCharacterMoved(const std::shared_ptr<platform::Touch>& touch,
                                                   const std::shared_ptr<TouchS>& t, platform::Point p) {
    if (isInToothbrushMode_ || autoToothBrushModeEnabled_)
        return;
    // Type 0 is undecided, 1 is a stretch and 3 is petting. The first move that fits settles the
    // type, and neither branch takes over a touch settled by the other. A first move of 3 points
    // on the head is too short to stretch, so it makes the touch petting.
    const int type = t->touchType();
    if ((type == 1 || type == 0) && btnHead_ && isTouchInView(*btnHead_, *touch) &&
        canHadleStretchMove(touch, t, p)) {
        t->setTouchType(1);
        faceStretchMove(t, p);
        return;
    }
    const bool onHeadOrBody =
        (btnBody_ && isTouchInView(*btnBody_, *touch)) || (btnHead_ && isTouchInView(*btnHead_, *touch));
    if ((type == 3 || type == 0) && onHeadOrBody) {
        t->setTouchType(3);
        pettingMove(touch, t);
    }
}

void MirrowViewController::faceStretchMove(const std::shared_ptr<TouchS>& t, platform::Point p) {
    auto current = currAnimation();
    // Stretches play in dry mode only. Otherwise the head poke answers, and the comparison keeps
    // further moves from requesting it again while it is current.
    if (currentMode() != kModeDry) {
        if (current != animPokeHead_)
            playAnimation(animPokeHead_);
        return;
    }
    if (isPokeHeadWetOrFluffy(current) && !current->animationPaused())
        return;
    const int px = whole(p.x);
    const int sx = whole(t->startPoint().x);
    const int lx = whole(t->lastPoint().x);
    if (isFaceStretch(current) && !current->animationPaused()) {
        // A finger to the right of the start point belongs to animFaceStretchLeftD_, one at or
        // left of it to animFaceStretchRightD_. Crossing the start point therefore switches
        // animations.
        const bool left = px > sx;
        const auto& side = left ? animFaceStretchLeftD_ : animFaceStretchRightD_;
        if (current != side) {
            playAnimation(side);
            return;
        }
        // Moving away from the start point heads for the extreme position, moving back heads away
        // from it. With start 100 and last point 130, 136 passes true and 124 passes false; 132 is
        // under the 4-point step and changes nothing.
        if (std::abs(px - lx) >= kStretchStep)
            side->setGoToExtremePos(left ? px >= lx : px < lx);
        return;
    }
    if (std::abs(px - sx) < kStretchStart)
        return;
    if (px < sx) {
        // lastDirection keeps one touch from starting the same side twice in a row; it has to
        // travel 31 points the other way first.
        if (t->lastDirection().x != -1) {
            playAnimation(animFaceStretchRightD_);
            t->setLastDirection({-1, 0});
        }
    } else if (t->lastDirection().x != 1) {
        playAnimation(animFaceStretchLeftD_);
        t->setLastDirection({1, 0});
    }
    // The start point moves to where the stretch began. Later moves choose their side from here,
    // and canHadleStretchMove again wants more than 4 points from here.
    t->setStartPoint(p);
    t->setLastPoint(p);
}

void MirrowViewController::pettingMove(const std::shared_ptr<platform::Touch>& touch,
                                       const std::shared_ptr<TouchS>&) {
    auto current = currAnimation();
    const bool currentDone = !current || current->animationPaused();
    if (currentMode() != kModeDry) {
        if (current != animPokeHead_)
            playAnimation(animPokeHead_);
        return;
    }
    // touchesInCharacterMoved passes on touches over the head or body, so from there a foot
    // answers only where its zone overlaps one of them. Waiting for the current animation to be
    // done keeps every small move from asking for another poke.
    if (btnLeftFoot_ && isTouchInView(*btnLeftFoot_, *touch)) {
        if (currentDone)
            playAnimation(animLeftFoot_);
        return;
    }
    if (btnRightFoot_ && isTouchInView(*btnRightFoot_, *touch)) {
        if (currentDone)
            playAnimation(animRightFoot_);
        return;
    }
    if (isPokeHeadWetOrFluffy(current) && !current->animationPaused())
        return;
    // The first petting move starts the swipe; a later move, while the swipe is still current,
    // makes it loop. animSwipe_ must already exist.
    if (animSwipe_->animationPaused()) {
        playAnimation(animSwipe_);
        return;
    }
    if (current == animSwipe_ && !animSwipe_->shouldLoop())
        animSwipe_->setShouldLoop(true);
}

// Any remaining finger whose last point lies in the head zone keeps the stretch held. Without one,
// the stretch plays out from its extreme position.
void MirrowViewController::releaseFaceStretchIfNoFingerOnHead() {
    auto current = currAnimation();
    if (!isFaceStretch(current) || current->animationPaused())
        return;
    for (const auto& record : touchesArray_) {
        if (btnHead_ && btnHead_->frame().contains(record->lastPoint()))
            return;
    }
    std::static_pointer_cast<FaceStretchAnimation>(current)->setPlayoutAnimationFromExtremePos(true);
}

// ---- the gates of every animation request

bool MirrowViewController::canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>& a) {
    // These three come before the other gates, so neither a laugh nor the gallery can refuse them.
    if (a == animAutoToothbrushFinish_ || a == animToothbrushFinish_ ||
        a == std::static_pointer_cast<SoundAnimation>(animToothbrushAutoMode_))
        return true;
    const bool laughing = isCurrentRunning(animLOL_);
    if (a == animLOL_ && laughing)
        return false;
    if (laughing && isPokeAnim(a))
        return false;
    // Blinks skip the gallery call altogether. For other requests, a true result means the request
    // is refused.
    if (a != animBlink_ && showGalleryIfTuftinReady())
        return false;
    // A repeated body poke rewinds the running animation and still counts towards the laugh,
    // though the request itself is refused.
    if (a == animPokeBody_ && isCurrentRunning(a)) {
        a->setCurrentFrame(1);
        pokeCountInc();
        return false;
    }
    const bool careLoop = a && (a == animShower_ || a == animHairdryer_);
    if (careLoop && isCurrentRunning(a)) {
        auto loop = std::static_pointer_cast<InfiniteRepeatedAnimation>(a);
        // The loop returns to its repeat start, not to its first frame, and a stop already asked
        // for is withdrawn.
        loop->setCurrentFrame(loop->repeatStartFrame());
        touchDownRestartSoundLoop();
        loop->setStopLooping(false);
        return false;
    }
    return true;
}

// Returns the animation to play in place of the requested one, after adjusting the mode, timers
// and touch actions to the request.
std::shared_ptr<SoundAnimation>
MirrowViewController::playCharacterAnimation(const std::shared_ptr<SoundAnimation>& requested) {
    // A copy: the request may name a mode slot, which the mode change below moves.
    const std::shared_ptr<SoundAnimation> a = requested;
    if (btnHairdryerZone_)
        btnHairdryerZone_->setEnabled(isDryerAnimation(a));
    if (isPokeHeadWetOrFluffy(a))
        changeTuftinMode(kModeDry);
    if (a && a == animShower_) {
        addShowerTimer();
        showerTimer();
    } else if (a && a == animHairdryer_) {
        addDryerTimer();
        dryerTimer();
    } else if (!isInToothbrushMode_) {
        cancelTouchActions();
    }
    const bool pokeHead = a && (a == animPokeHead_ || isPokeHeadWetOrFluffy(a) || a == animPokeHeadSet_[0]);
    // A pending toothbrush mode survives head pokes only; any other request drops it.
    if (toothbrushModePending_ && !pokeHead)
        toothbrushModePending_ = false;
    // This comes before the counting below, so pokes replaced by the head poke do not add to
    // pokeCount_.
    if (currentMode() != kModeDry &&
        (isPokeAnim(a) || a == animLOL_ || a == std::static_pointer_cast<SoundAnimation>(animSwipe_)))
        return animPokeHead_;
    if (isPokeAnim(a)) {
        pokeCountInc();
        // From a count of 0 and a lapsed window, the first poke opens the window, the next four
        // count 1 to 4, and the last of them becomes the laugh.
        if (pokeCount_ > 3) {
            pokeCount_ = 0;
            return animLOL_;
        }
    }
    return a;
}

// ---- fingers on the scene

void MirrowViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    // Automatic brushing drops new touches before the base class sees them. Moves and ends still
    // go through, so touches that began earlier can finish.
    if (autoToothBrushModeEnabled_)
        return;
    VessioViewController::touchesBegan(touches, event);
    if (isInToothbrushMode_)
        steerToothbrush();
}

void MirrowViewController::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    VessioViewController::touchesMoved(touches, event);
    // An x of -1 marks that no brushing touch is under way; touchesEnded sets it when the last
    // finger lifts.
    if (isInToothbrushMode_ && toothbrushCenter_.x != -1)
        steerToothbrush();
}

void MirrowViewController::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    VessioViewController::touchesEnded(touches, event);
    if (isInToothbrushMode_ && touchesArray_.empty()) {
        touchUpTuftinToothbrush();
        toothbrushCenter_ = {-1, -1};
    }
    if (!autoToothBrushModeEnabled_)
        releaseFaceStretchIfNoFingerOnHead();
}

void MirrowViewController::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    VessioViewController::touchesCancelled(touches, event);
    // A cancelled touch also runs the normal end, so brushing stops and a held stretch is released
    // just as when a finger lifts.
    touchesEnded(touches, event);
}
