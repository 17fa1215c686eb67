#pragma once

// The toilet paper's pictures: 50 patterned papers, each with its own dominant hue and its index
// printed, tileable vertically; and the roll's cardboard end ring.

#include "resources/ResourceTables.h"
#include "resources/detail/painters/Canvas.h"

namespace resgen {

void paintToiletPaper(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintCardboardRing(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

} // namespace resgen
