#pragma once

// PropPainter: the kitten's props: shower head and water, hair dryer and air lines, toothbrush
// and foam, flying drops and fluff, drips, sparkles and the end card.

#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/KittenPose.h"

namespace resgen {

class PropPainter {
public:
    // In the head's own coordinates (origin at the head's centre, turned with it).
    static void paintInMouth(const Canvas& canvas, const KittenPose& pose);
    // In the body's coordinates (moves with the sway), after the arms.
    static void paintOnFur(const Canvas& canvas, const KittenPose& pose, double headX, double headY);
    // In frame coordinates, over everything.
    static void paintAround(const Canvas& canvas, const KittenPose& pose, double headX, double headY);
};

} // namespace resgen
