#pragma once

// The toilet game's pictures: the bathroom behind the roll and the kitten, the roll holder's
// handle, and the restart button's three arrow frames (param 0-2: the arrow turned a third
// further each frame).

#include "resources/ResourceTables.h"
#include "resources/detail/painters/Canvas.h"

namespace resgen {

void paintToiletScene(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintRollHandle(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintRefreshArrow(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

} // namespace resgen
