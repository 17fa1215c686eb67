#pragma once

// KittenPainter: draws the kitten of a pose, with its props, in phone points of the 320 x 512
// frame (the room is painted first by RoomPainter). Layout of the rest pose, which the scene's
// touch zones follow: head (59, 153, 180, 153), body (85, 306, 146, 146), the foot on the screen's
// left (40, 368, 74, 83), the other foot (194, 368, 67, 83); the space above the head
// (109, 0, 98, 121) stays free for the shower head, the right flank (196, 288, 108, 166) for the
// hair dryer.

#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/KittenPose.h"

namespace resgen {

class KittenPainter {
public:
    // The pose's zoom is the caller's (it zooms the room as well).
    static void paint(const Canvas& canvas, const KittenPose& pose);

    // Where things are in the rest pose (phone points).
    static constexpr double kHeadX = 149, kHeadY = 229.5;
    static constexpr double kBodyX = 158, kBodyY = 382;
    static constexpr double kMouthY = kHeadY + 40; // centre of the mouth
};

} // namespace resgen
