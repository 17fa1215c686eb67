#pragma once

// RoomPainter: the kitten's room (wall, window, floor, rug), painted under every frame. Drawn in
// phone points; on tablets the room is wider than the phone frame on both sides.

#include "resources/detail/painters/Canvas.h"

namespace resgen {

class RoomPainter {
public:
    // Paints x from `left` to `right` points (0..320 on phones, -32..352 on tablets), y 0..512.
    static void paint(const Canvas& canvas, double left, double right);
};

} // namespace resgen
