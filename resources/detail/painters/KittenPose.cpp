/*
 * Supplies the arithmetic on poses: starting poses for the fur modes, a field-by-field mix of two
 * poses, and an easing curve for the mix's weight. The functions keep no state and return new
 * values, so a caller can pass ease(t) as the weight to blend and reuse both key poses.
 */
#include "resources/detail/painters/KittenPose.h"

#include <cmath>

namespace resgen {

namespace {

double mixValue(double a, double b, double t)
{
    return a + (b - a) * t;
}

Limb mixLimb(const Limb& a, const Limb& b, double t)
{
    return {mixValue(a.lift, b.lift, t), mixValue(a.swing, b.swing, t)};
}

} // namespace

// t is not clamped, so values outside 0..1 run past a or b. A field of KittenPose that is not
// listed here would keep its default in every blended pose.
KittenPose blend(const KittenPose& a, const KittenPose& b, double t)
{
    KittenPose p;
#define RESGEN_MIX(field) p.field = mixValue(a.field, b.field, t)
    RESGEN_MIX(wet);
    RESGEN_MIX(fluff);
    RESGEN_MIX(headDx);
    RESGEN_MIX(headDy);
    RESGEN_MIX(headTilt);
    RESGEN_MIX(headDrop);
    RESGEN_MIX(eyeOpen);
    RESGEN_MIX(happy);
    RESGEN_MIX(lookX);
    RESGEN_MIX(lookY);
    RESGEN_MIX(mouth);
    RESGEN_MIX(smile);
    RESGEN_MIX(earLeft);
    RESGEN_MIX(earRight);
    RESGEN_MIX(earTipLeft);
    RESGEN_MIX(earTipRight);
    RESGEN_MIX(squash);
    RESGEN_MIX(tail);
    RESGEN_MIX(tailTip);
    RESGEN_MIX(cheek);
    RESGEN_MIX(shake);
    RESGEN_MIX(shakeAmount);
    RESGEN_MIX(sway);
    RESGEN_MIX(zoom);
    RESGEN_MIX(zoomX);
    RESGEN_MIX(zoomY);
    RESGEN_MIX(shower);
    RESGEN_MIX(water);
    RESGEN_MIX(dryer);
    RESGEN_MIX(air);
    RESGEN_MIX(flow);
    RESGEN_MIX(brush);
    RESGEN_MIX(brushX);
    RESGEN_MIX(brushY);
    RESGEN_MIX(foam);
    RESGEN_MIX(spit);
    RESGEN_MIX(drops);
    RESGEN_MIX(fluffBits);
    RESGEN_MIX(drips);
    RESGEN_MIX(sparkle);
    RESGEN_MIX(sparklePhase);
    RESGEN_MIX(endCard);
#undef RESGEN_MIX
    p.armLeft = mixLimb(a.armLeft, b.armLeft, t);
    p.armRight = mixLimb(a.armRight, b.armRight, t);
    p.footLeft = mixLimb(a.footLeft, b.footLeft, t);
    p.footRight = mixLimb(a.footRight, b.footRight, t);
    return p;
}

double ease(double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // The slope is 0 at both ends, so a movement starts and stops softly: 0.25 gives 0.15625 and
    // 0.5 gives 0.5.
    return t * t * (3 - 2 * t);
}

// Any mode other than 1 and 2 gives the default, dry pose.
KittenPose restPose(int mode)
{
    KittenPose p;
    if (mode == 1) { // soaked: ears hang, drips run
        p.wet = 1;
        p.earLeft = 28;
        p.earRight = 28;
        p.eyeOpen = 0.8;
        p.drips = 1;
        p.tail = -8;
    } else if (mode == 2) { // blown dry: a puffball
        p.fluff = 1;
        p.earLeft = -4;
        p.earRight = -4;
        p.tail = 6;
    }
    return p;
}

} // namespace resgen
