#pragma once

// KittenPose: every parameter of the kitten rig and its props for one frame. Pose scripts set
// key poses and ease between them (`blend`); KittenPainter draws a pose. Lengths are in points
// of the 320 x 512 phone frame, angles in degrees.

#include <vector>

namespace resgen {

struct Limb {
    double lift = 0;  // arms: 0 hanging on the belly, 1 raised to the ear; feet: 0 resting, 1 kicked up
    double swing = 0; // degrees of extra turn (a wave, a wiggle)
};

struct KittenPose {
    // fur: both 0 is dry; wet and fluff blend towards soaked and blown-dry
    double wet = 0;
    double fluff = 0;

    double headDx = 0, headDy = 0; // head offset
    double headTilt = 0;            // degrees, positive leans to the screen's right
    double headDrop = 0;            // 0..1 dozing: the head sinks and nods forward
    double eyeOpen = 1;             // 0 closed .. 1 open
    double happy = 0;               // > 0.5: happy arcs instead of open eyes
    double lookX = 0, lookY = 0;    // pupils, -1..1
    double mouth = 0;               // opening 0..15
    double smile = 0;               // 0..1 a wide smile showing the teeth
    double earLeft = 0, earRight = 0; // degrees; positive flops outwards, negative perks up
    double earTipLeft = 0, earTipRight = 0; // tip bends
    Limb armLeft, armRight;         // the arms on the screen's left and right
    Limb footLeft, footRight;       // the feet on the screen's left and right
    double squash = 0;              // body squash -1..1 (positive: squashed down)
    double tail = 0;                // tail swing in degrees
    double tailTip = 0;             // tail tip flick in degrees
    double cheek = 0;               // -1..1: the face pulled towards the screen's left (-) or right (+)
    double shake = 0;               // shake phase in turns; the amplitude is shakeAmount
    double shakeAmount = 0;         // 0..1
    double sway = 0;                // whole-body sway in degrees (purring)
    double zoom = 1;                // close-ups: scale about (zoomX, zoomY)
    double zoomX = 149, zoomY = 262;

    // props
    double shower = 0;      // 0 out of sight .. 1 shower head above the head
    double water = 0;       // 0..1 water running
    double dryer = 0;       // 0 out of sight .. 1 in place at the flank
    double air = 0;         // 0..1 air blowing
    double flow = 0;        // phase in turns of water and air (loops repeat it exactly)
    double brush = 0;       // 0..1 toothbrush in the mouth
    double brushX = 0, brushY = 0; // brush head offset from the mouth centre
    double foam = 0;        // 0..1 foam around the mouth
    double spit = 0;        // 0..1 a spit of foam flying off
    double drops = 0;       // 0..1 water drops flying off (shake)
    double fluffBits = 0;   // 0..1 fluff flying off (shake)
    double drips = 0;       // 0..1 drips falling from wet fur
    double sparkle = 0;     // 0..1 sparkles on clean teeth
    double sparklePhase = 0;
    double endCard = 0;     // 1: the video's end card title
};

// Linear blend of every field (t = 0 gives a, 1 gives b).
KittenPose blend(const KittenPose& a, const KittenPose& b, double t);

// Smooth in-and-out easing of 0..1.
double ease(double t);

// The resting pose of a fur mode (0 dry, 1 wet, 2 fluffy).
KittenPose restPose(int mode);

} // namespace resgen
