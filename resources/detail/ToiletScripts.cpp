/*
 * Builds the four toilet game animations as frame sequences. Each script opens with the shared
 * watching pose, tweens into its own key pose and then adds small sine or step variations around
 * it. Two of them return to the watching pose at the end, while the sad and following scripts stop
 * inside their swaying or nodding frames. Frame numbers follow from the order and length of the
 * calls.
 */
#include "resources/detail/ToiletScripts.h"

#include <cmath>

namespace resgen::scripts {

namespace {

constexpr double kTurn = 2 * M_PI;

// Expects t from 0 to 1 and scales the effort with it: at 0.7 the eyes are open 0.44, at 1 only
// 0.2. The gaze is centred even at 0, so strain(0) is not the watching pose.
KittenPose strain(double t)
{
    KittenPose p = toiletWatching();
    p.squash = 0.25 * t;
    p.eyeOpen = 1 - 0.8 * t;
    p.lookX = 0;
    p.cheek = 0.3 * t;
    p.earLeft = -6 * t;
    p.earRight = -6 * t;
    p.armLeft.lift = 0.2 * t;
    p.armRight.lift = 0.2 * t;
    p.tail = 30 * t;
    return p;
}

} // namespace

KittenPose toiletWatching()
{
    KittenPose p = restPose(0);
    p.lookX = -0.8;
    p.lookY = 0.3;
    p.headTilt = -6;
    return p;
}

void toiletFart(FrameList& frames)
{
    frames.add(toiletWatching());
    frames.tweenTo(strain(0.7), 3);   // 1-3
    for (int i = 0; i < 3; ++i) {     // 4-6: a hold the short game repeats
        // The comparison counts as 0 or 1, giving efforts of 0.85, 1 and 0.85, so the hold pulses
        // when repeated.
        KittenPose p = strain(0.85 + 0.15 * (i == 1));
        p.shake = i / 3.0;
        p.shakeAmount = 0.3;
        frames.add(p);
    }
    for (int i = 0; i < 6; ++i) {     // 7-12
        KittenPose p = strain(1);
        p.shake = i / 3.0;
        p.shakeAmount = 0.5;
        p.tailTip = 20 * std::sin(kTurn * i / 6);
        frames.add(p);
    }
    KittenPose relief = restPose(0);  // 13-17
    relief.happy = 1;
    relief.smile = 1;
    relief.mouth = 6;
    relief.squash = -0.15;
    relief.tail = 40;
    relief.earLeft = -10;
    relief.earRight = -10;
    relief.armLeft.lift = 0.5;
    relief.armRight.lift = 0.5;
    frames.tweenTo(relief, 3);
    frames.hold(1);
    frames.tweenTo(toiletWatching(), 1);
}

void toiletSad(FrameList& frames)
{
    frames.add(toiletWatching());
    KittenPose sad = restPose(0);
    sad.headDrop = 0.55;
    sad.eyeOpen = 0.55;
    sad.lookY = 1;
    sad.earLeft = 45;
    sad.earRight = 45;
    sad.mouth = 2;
    sad.tail = -25;
    sad.squash = 0.1;
    frames.tweenTo(sad, 5);
    // Frames 6-11 are one full sway; a seventh step would repeat the first.
    for (int i = 0; i < 6; ++i) {
        KittenPose p = sad;
        p.headTilt = 4 * std::sin(kTurn * i / 6);
        p.tailTip = -10 * std::sin(kTurn * i / 6);
        frames.add(p);
    }
}

void toiletFollow(FrameList& frames)
{
    frames.add(toiletWatching());
    KittenPose down = toiletWatching();
    down.lookY = 1;
    down.headTilt = -12;
    down.headDy = 4;
    down.earLeft = -6;
    frames.tweenTo(down, 3);          // 1-3
    for (int i = 0; i < 4; ++i) {     // 4-7: nods in step with the paper
        KittenPose p = down;
        // Takes the values 0, 1, 0, -1, so headDy runs 4, 7, 4, 1 and starts from the value the
        // tween ended on.
        double w = std::sin(kTurn * i / 4);
        p.headDy = 4 + 3 * w;
        p.headTilt = -12 + 4 * w;
        p.tail = 15 * w;
        p.armLeft.lift = 0.15 + 0.1 * w;
        frames.add(p);
    }
}

void toiletPoint(FrameList& frames)
{
    frames.add(toiletWatching());
    KittenPose up = toiletWatching();
    up.armLeft.lift = 0.8;
    up.armLeft.swing = 60;
    up.lookX = -1;
    up.lookY = 0;
    up.mouth = 5;
    up.earLeft = -8;
    up.earRight = -8;
    frames.tweenTo(up, 3);
    for (int i = 0; i < 6; ++i) {
        KittenPose p = up;
        // Dividing by 3 fits two wags into six frames, with the swing at 60, about 70.4 and about
        // 49.6 each time.
        p.armLeft.swing = 60 + 12 * std::sin(kTurn * i / 3);
        p.mouth = 5 + 3 * (i % 2);
        frames.add(p);
    }
    frames.tweenTo(toiletWatching(), 3);
}

} // namespace resgen::scripts
