#pragma once

// The toilet game kitten's pose scripts. The kitten sits right of the paper roll (on the screen's
// left), so looks and pointing go to the left.
//   fart:   0-6 wind-up (4-6 repeat as a hold), 7-12 straining, 13-17 relief
//   sad:    the head and ears sink
//   follow: 0-3 turn towards the paper, 4-7 a nodding loop following it
//   point:  the arm goes up towards the paper, wags, and comes down near follow frame 0

#include "resources/detail/FrameList.h"

namespace resgen::scripts {

void toiletFart(FrameList& frames);
void toiletSad(FrameList& frames);
void toiletFollow(FrameList& frames);
void toiletPoint(FrameList& frames);

// Follow frame 0: the pose the other toilet animations start from and come back to.
KittenPose toiletWatching();

} // namespace resgen::scripts
