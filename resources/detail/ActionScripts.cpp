/*
 * Builds the kitten's animations as lists of poses. Poses start from the rest pose with a few
 * fields changed; computed motion is appended frame by frame, while transitions and pauses go
 * through tweenTo and hold. Shared helpers make the brushing, kicking and cheek-pulling sequences,
 * and thin public functions pick the side or the zoom. Positions in the list matter: the frame
 * ranges named in the comments rest on exact counts, so adding or dropping a frame shifts
 * everything after it.
 */
#include "resources/detail/PoseScripts.h"

#include <cmath>

namespace resgen::scripts {

namespace {

constexpr double kTurn = 2 * M_PI;

KittenPose brushing(BrushSpot spot, int step)
{
    KittenPose p = restPose(0);
    p.brush = 1;
    // the scrub: a small stroke that repeats every four frames
    double scrub = std::sin(kTurn * step / 4);
    // Spots straight above or below the middle are scrubbed up and down, the others sideways, the
    // middle included. Steps 0 to 3 give scrub 0, 1, 0, -1, so a sideways stroke is offset by 0,
    // 4, 0, -4.
    bool vertical = spot.x == 0 && spot.y != 0;
    p.brushX = spot.x + (vertical ? 0 : 4 * scrub);
    p.brushY = spot.y + (vertical ? 3 * scrub : 0);
    p.foam = 0.5;
    p.eyeOpen = 0.75;
    p.lookX = spot.x > 0 ? 0.6 : spot.x < 0 ? -0.6 : 0;
    p.lookY = spot.y < 0 ? -0.5 : spot.y > 0 ? 0.5 : 0.2;
    p.armRight.lift = 0.55;
    p.mouth = 3;
    return p;
}

void brushFrames(FrameList& frames, double zoom)
{
    // The poses added below carry this zoom, so the transitions do not change the framing.
    auto zoomed = [zoom](KittenPose p) {
        p.zoom = zoom;
        return p;
    };
    // 0-19: five 4-frame ranges (middle, right, left, up, down), each looping
    for (const BrushSpot& spot : kBrushRanges)
        for (int step = 0; step < 4; ++step)
            frames.add(zoomed(brushing(spot, step)));
    // 20-34: brush out, foam, spit, back to rest
    KittenPose out = zoomed(brushing(kBrushRanges[0], 0));
    // Starting from the middle brushing pose means only the fields set here move during the tween.
    out.brush = 0;
    out.armRight.lift = 0;
    out.foam = 0.7;
    frames.tweenTo(out, 3);
    KittenPose foamy = out;
    foamy.foam = 1;
    foamy.eyeOpen = 0.4;
    foamy.mouth = 0;
    frames.tweenTo(foamy, 3);
    frames.hold(1);
    KittenPose spitting = foamy;
    spitting.headTilt = -10;
    spitting.foam = 0;
    spitting.mouth = 8;
    spitting.eyeOpen = 0;
    // spit runs 0.24, 0.49, 0.74, 0.99 and stays below 1. The argument of ease climbs twice as
    // fast and reaches 1 at k = 2, so the head leads the spit.
    for (int k = 1; k <= 4; ++k) {
        KittenPose p = blend(foamy, spitting, ease(k / 2.0));
        p.spit = k / 4.0 - 0.01;
        frames.add(p);
    }
    KittenPose happy = zoomed(restPose(0));
    happy.smile = 0.6;
    happy.happy = 1;
    frames.tweenTo(happy, 2);
    frames.tweenTo(zoomed(restPose(0)), 1);
    frames.hold(1); // 33 and 34 both rest
    // 35-42: the in-between poses of the brush's moves
    const BrushSpot m = kBrushRanges[0], r = kBrushRanges[1], l = kBrushRanges[2], u = kBrushRanges[3],
                    d = kBrushRanges[4];
    auto between = [](BrushSpot a, BrushSpot b) { return BrushSpot{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const BrushSpot inBetween[] = {between(m, r),
                                   between(m, l),
                                   {l.x / 2, u.y / 2},
                                   between(m, u),
                                   {r.x / 2, u.y / 2},
                                   between(m, d),
                                   {l.x / 2, d.y / 2},
                                   {r.x / 2, d.y / 2}};
    // Step 0 has no scrub offset, so the brush sits exactly on each halfway spot.
    for (const BrushSpot& spot : inBetween)
        frames.add(zoomed(brushing(spot, 0)));
}

// The mouth swings between 3 and 9, three times as t goes from 0 to 1; t = 0 gives 6.
KittenPose giggle(double t)
{
    KittenPose p = restPose(0);
    p.happy = 1;
    p.mouth = 6 + 3 * std::sin(kTurn * t * 3);
    return p;
}

void kick(FrameList& frames, bool screenLeft)
{
    const KittenPose rest = restPose(0);
    frames.add(rest);
    static const double kLift[] = {0.5, 1, 0.8, 1, 0.6, 1, 0.7, 0.9, 0.4};
    int n = static_cast<int>(std::size(kLift));
    // Nine frames hold three mouth cycles, so mouth and foot swing both repeat every three frames.
    // The swing goes 0, about 8.7, about -8.7.
    for (int i = 0; i < n; ++i) {
        KittenPose p = giggle(static_cast<double>(i) / n);
        // A reference into p, so the changes land in the pose that is added.
        Limb& foot = screenLeft ? p.footLeft : p.footRight;
        foot.lift = kLift[i];
        foot.swing = 10 * std::sin(kTurn * i / 3);
        p.headTilt = screenLeft ? 8 : -8;
        p.armLeft.lift = 0.15;
        p.armRight.lift = 0.15;
        frames.add(p);
    }
    frames.tweenTo(rest, 5);
}

} // namespace

void swipe(FrameList& frames)
{
    // 0-1 the eyes close; 2-28 purring sway (28 leads into 2); 29 on back to rest
    const KittenPose rest = restPose(0);
    frames.add(rest);
    KittenPose content = rest;
    content.eyeOpen = 0.4;
    frames.add(content);
    // i = 27 would repeat i = 0, so it is left out and the loop closes without a doubled frame.
    // The squash pulses three times per sway, between 0.02 and 0.10.
    const int loop = 27;
    for (int i = 0; i < loop; ++i) {
        double w = std::sin(kTurn * i / loop);
        KittenPose p = rest;
        p.happy = 1;
        p.sway = 4 * w;
        p.headTilt = 6 * w;
        p.squash = 0.06 + 0.04 * std::cos(kTurn * i / loop * 3);
        p.tail = 10 * w;
        p.earLeft = 6;
        p.earRight = 6;
        frames.add(p);
    }
    KittenPose back = rest;
    back.eyeOpen = 0.5;
    frames.tweenTo(back, 2);
    frames.tweenTo(rest, 1);
}

// direction is 1 or -1 and mirrors the cheek and head. The pull reaches cheek 0.5 and then 1, the
// snap overshoots to -0.35, and 0.1 settles before rest, six frames in all.
static void faceStretch(FrameList& frames, double direction)
{
    // 0-2 the cheek pulled (0 at rest, where a released face settles; 2 the extreme), then the
    // snap back
    const KittenPose rest = restPose(0);
    frames.add(rest);
    for (int i = 1; i < 3; ++i) {
        KittenPose p = rest;
        p.cheek = direction * i / 2.0;
        p.eyeOpen = 1 - 0.3 * i;
        p.mouth = 2 * i;
        p.headTilt = direction * 4 * i;
        frames.add(p);
    }
    KittenPose snap = rest;
    snap.cheek = -direction * 0.35;
    snap.eyeOpen = 0;
    snap.headTilt = -direction * 4;
    frames.add(snap);
    KittenPose settle = rest;
    settle.cheek = direction * 0.1;
    frames.add(settle);
    frames.add(rest);
}

void faceStretchLeft(FrameList& frames)
{
    faceStretch(frames, 1); // a finger moving right pulls towards the screen's right
}

void faceStretchRight(FrameList& frames)
{
    faceStretch(frames, -1);
}

void toothbrush(FrameList& frames)
{
    brushFrames(frames, 1);
}

// Same sequence as toothbrush at twice the zoom, so frame numbers match between the two.
void toothbrushCloseUp(FrameList& frames)
{
    brushFrames(frames, 2);
}

void toothbrushCloseUpFinish(FrameList& frames)
{
    // Sparkling teeth and a held smile, close up.
    KittenPose p = restPose(0);
    p.zoom = 2;
    frames.add(p);
    for (int i = 1; i < 12; ++i) {
        KittenPose q = p;
        double t = std::min(1.0, i / 3.0);
        q.smile = t;
        q.happy = t;
        q.sparkle = t;
        // Smile and sparkle are full from i = 3. The phase stops at 2.5, so the last two frames
        // are identical and the ending holds still.
        q.sparklePhase = i < 11 ? i / 4.0 : 10 / 4.0;
        frames.add(q);
    }
}

void pokeFootLeft(FrameList& frames)
{
    kick(frames, true);
}

void pokeFootRight(FrameList& frames)
{
    kick(frames, false);
}

void pokeLaughs(FrameList& frames)
{
    const KittenPose rest = restPose(0);
    frames.add(rest);
    KittenPose start = giggle(0);
    // Close to the loop's first mouth value of 11, so the tween leads in without a jump.
    start.mouth = 10;
    frames.tweenTo(start, 2);
    const int n = 18;
    for (int i = 0; i < n; ++i) {
        // 18 frames make two full sways. Mouth and squash use the absolute value and so peak twice
        // per sway, while the sign of w lifts the left and right foot in turn.
        double w = std::sin(kTurn * i / 9);
        KittenPose p = giggle(0);
        p.mouth = 11 + 4 * std::abs(w);
        p.sway = 10 * w;
        p.headTilt = 8 * w;
        p.squash = 0.15 + 0.1 * std::abs(w);
        p.armLeft.lift = 0.12;
        p.armRight.lift = 0.12;
        p.footLeft.lift = 0.3 * std::max(0.0, w);
        p.footRight.lift = 0.3 * std::max(0.0, -w);
        p.tail = 20 * w;
        frames.add(p);
    }
    frames.tweenTo(rest, 4);
}

void pokeBelly(FrameList& frames)
{
    const KittenPose rest = restPose(0);
    frames.add(rest);
    KittenPose oof = rest;
    oof.squash = 0.8;
    oof.eyeOpen = 0;
    oof.mouth = 8;
    oof.armLeft.lift = 0.1;
    oof.armRight.lift = 0.1;
    oof.headDy = 4;
    frames.add(oof);
    // Keeps the squashed pose for a second frame, so the poke registers before the giggle.
    frames.hold(1);
    frames.tweenTo(giggle(0.3), 3);
    frames.add(giggle(0.6));
    frames.tweenTo(rest, 5);
}

// A single still frame: the waving pose with endCard set.
void videoEnding(FrameList& frames)
{
    KittenPose p = restPose(0);
    p.armRight.lift = 0.9;
    p.armRight.swing = 12;
    p.happy = 1;
    p.smile = 0.6;
    p.endCard = 1;
    frames.add(p);
}

} // namespace resgen::scripts
