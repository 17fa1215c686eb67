/*
 * Builds the frame sequences for the kitten animations that depend on its fur mode. Each script
 * copies the rest pose of a mode, changes a few fields and appends the results to the caller's
 * FrameList through add, tweenTo and hold. The order of those calls is the frame order, so adding
 * or removing one shifts the number of every later frame. Poking, showering and drying can end in
 * the rest pose of a different mode from the one they began in.
 */
#include "resources/detail/PoseScripts.h"

#include <cmath>

namespace resgen::scripts {

namespace {

constexpr double kTurn = 2 * M_PI;

} // namespace

template <int Mode> void talk(FrameList& frames)
{
    // 0 the resting image; 1..15 the same pose with the mouth opening step by step.
    for (int i = 0; i < 16; ++i) {
        KittenPose p = restPose(Mode);
        p.mouth = i;
        frames.add(p);
    }
}

template <int Mode> void listen(FrameList& frames)
{
    // Ears up and a paw cupped at the ear; a gentle loop whose last frame leads into the first.
    const int n = 12;
    // Twelve steps cover one full sine period. Step 12 would repeat step 0, so it is left out and
    // the loop closes without a doubled frame.
    for (int i = 0; i < n; ++i) {
        double w = std::sin(kTurn * i / n);
        KittenPose p = restPose(Mode);
        p.earLeft -= 16;
        p.earRight -= 14;
        p.armLeft.lift = 0.92 + 0.04 * w;
        p.headTilt = -7 + 3 * w;
        p.lookX = -0.4;
        p.lookY = -0.3;
        // Doubling the angle and clipping the negative half gives two short flicks per loop: about
        // 6.9 on frames 1, 2, 7 and 8, and practically 0 on the others.
        p.earTipRight = 8 * std::max(0.0, std::sin(kTurn * i / n * 2));
        p.tail = restPose(Mode).tail + 5 * w;
        frames.add(p);
    }
}

template <int Mode> void blinks(FrameList& frames)
{
    // A gradual blink, a pause, then a quick one at index 9. The values are factors on the mode's
    // own eye opening, so 1 brings back its resting look.
    static const double kOpen[] = {1, 0.6, 0.1, 0, 0.1, 0.6, 1, 1, 1, 0.1, 1, 1};
    for (double open : kOpen) {
        KittenPose p = restPose(Mode);
        p.eyeOpen = restPose(Mode).eyeOpen * open;
        frames.add(p);
    }
}

template <int Mode> void headFalls(FrameList& frames)
{
    const KittenPose rest = restPose(Mode);
    frames.add(rest);
    KittenPose drowsy = rest;
    drowsy.eyeOpen = 0.35;
    frames.tweenTo(drowsy, 5);
    KittenPose asleep = drowsy;
    asleep.eyeOpen = 0;
    asleep.headDrop = 1;
    asleep.earLeft += 10;
    asleep.earRight += 10;
    frames.tweenTo(asleep, 7);
    frames.hold(2);
    KittenPose startled = rest; // snaps back awake
    startled.eyeOpen = 1;
    startled.headDrop = -0.1;
    startled.earLeft -= 14;
    startled.earRight -= 14;
    startled.tailTip = 30;
    // Added directly instead of tweened, so the kitten jerks awake within one frame.
    frames.add(startled);
    frames.hold(2);
    frames.tweenTo(rest, 6);
}

template <int Mode> void movesTips(FrameList& frames)
{
    const KittenPose rest = restPose(Mode);
    frames.add(rest);
    KittenPose p = rest;
    p.earTipLeft = 35;
    frames.tweenTo(p, 2);
    frames.tweenTo(rest, 2);
    p = rest;
    p.earTipRight = 35;
    frames.tweenTo(p, 2);
    frames.tweenTo(rest, 2);
    p = rest;
    p.tailTip = 45;
    frames.tweenTo(p, 2);
    // Changes p without going back to rest first, so the tail tip swings straight from 45 to -20.
    p.tailTip = -20;
    frames.tweenTo(p, 2);
    frames.tweenTo(rest, 2);
}

template <int Mode> void poke(FrameList& frames)
{
    const KittenPose rest = restPose(Mode);
    frames.add(rest);
    KittenPose hit = rest;
    hit.squash = 0.5;
    hit.eyeOpen = 0;
    hit.headDy = 6;
    hit.headTilt = -8;
    hit.earLeft += 18;
    hit.earRight += 18;
    hit.mouth = 6;
    frames.tweenTo(hit, 2);
    frames.hold(1);
    if (Mode == 0) { // dry: recoils and settles
        KittenPose huff = rest;
        huff.eyeOpen = 0.6;
        huff.headTilt = 6;
        huff.mouth = 2;
        frames.tweenTo(huff, 4);
        frames.hold(2);
        frames.tweenTo(rest, 6);
        return;
    }
    // wet or fluffy: shakes water or fluff off and ends dry
    const KittenPose dry = restPose(0);
    const int shakeFrames = 8;
    // Starts at 1 because the hit pose is already in the list; t runs from 0.125 to 1.
    for (int k = 1; k <= shakeFrames; ++k) {
        double t = static_cast<double>(k) / shakeFrames;
        KittenPose p = blend(hit, dry, t);
        p.squash = 0.1;
        p.eyeOpen = 0;
        // Advances by 0.5 a frame up to 4, while the amount fades from about 0.96 to 0.7.
        p.shake = 4 * t;
        p.shakeAmount = 1 - t * 0.3;
        p.drips = 0;
        if (Mode == 1)
            p.drops = t;
        else
            p.fluffBits = t;
        frames.add(p);
    }
    KittenPose settle = dry;
    settle.happy = 1;
    frames.tweenTo(settle, 2);
    frames.tweenTo(dry, 3);
}

template <int Mode> void shower(FrameList& frames)
{
    // 0-4 the shower head comes down, 5-9 water loop (9 leads into 5), 10 on the water stops;
    // ends wet.
    const KittenPose rest = restPose(Mode);
    KittenPose p = rest;
    for (int i = 0; i <= 4; ++i) {
        double t = ease(i / 4.0);
        p = rest;
        p.shower = t;
        p.lookY = -1 * t;
        p.earLeft = rest.earLeft + 8 * t;
        p.earRight = rest.earRight + 8 * t;
        if (i == 4) {
            p.water = 0.4;
            // Halfway to the soaked loop that follows, which softens the step into frame 5: a wet
            // value of 0 becomes 0.5, and 1 stays 1.
            p.wet = (rest.wet + 1) / 2;
            p.fluff = rest.fluff / 2;
        }
        frames.add(p);
    }
    // Starts from mode 1 whatever Mode is, so the frames from here on are the same for all three
    // modes.
    KittenPose loop = restPose(1);
    loop.drips = 0;
    loop.shower = 1;
    loop.water = 1;
    loop.eyeOpen = 0;
    loop.mouth = 2;
    for (int i = 0; i < 5; ++i) {
        KittenPose q = loop;
        q.flow = i / 5.0;
        q.earTipLeft = 10 * std::sin(kTurn * i / 5);
        frames.add(q);
    }
    KittenPose stop = loop;
    stop.water = 0;
    stop.flow = 0;
    frames.add(stop);
    KittenPose wetRest = restPose(1);
    KittenPose up = wetRest;
    up.shower = 0;
    // Frames 11-13: the shower value goes from 1 back to 0 while the eyes and mouth return to the
    // wet rest pose.
    frames.tweenTo(up, 3);
}

template <int Mode> void dryer(FrameList& frames)
{
    // 0-3 the dryer comes in, 4-9 blowing loop, 10 on it leaves; ends fluffy.
    const KittenPose rest = restPose(Mode);
    for (int i = 0; i <= 3; ++i) {
        KittenPose p = rest;
        p.dryer = ease(i / 3.0);
        p.lookX = p.dryer;
        frames.add(p);
    }
    KittenPose loop = blend(rest, restPose(2), 0.5);
    loop.drips = 0;
    loop.dryer = 1;
    loop.air = 1;
    loop.happy = 1;
    for (int i = 0; i < 6; ++i) {
        KittenPose q = loop;
        q.flow = i / 6.0;
        q.earRight = loop.earRight - 6 * std::sin(kTurn * i / 6);
        q.tailTip = 12 * std::sin(kTurn * i / 6);
        frames.add(q);
    }
    KittenPose leave = loop;
    // The dryer value is still 1 in this frame; the closing tween to the fluffy rest pose takes it
    // away.
    leave.air = 0;
    leave.flow = 0;
    leave.fluff = 0.8;
    leave.wet = 0;
    frames.add(leave);
    frames.tweenTo(restPose(2), 3);
}

// The header only declares the templates, so their bodies must be instantiated here for each mode.
// A new mode needs a line in this macro, or uses of it from other files will not link.
#define RESGEN_MODES(fn)                                                                                             \
    template void fn<0>(FrameList&);                                                                                 \
    template void fn<1>(FrameList&);                                                                                 \
    template void fn<2>(FrameList&);
RESGEN_MODES(talk)
RESGEN_MODES(listen)
RESGEN_MODES(blinks)
RESGEN_MODES(headFalls)
RESGEN_MODES(movesTips)
RESGEN_MODES(poke)
RESGEN_MODES(shower)
RESGEN_MODES(dryer)
#undef RESGEN_MODES

} // namespace resgen::scripts
