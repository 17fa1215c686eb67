#pragma once

// Painters of the rate dialog's pictures.

#include "resources/ResourceTables.h"

namespace resgen {

// A star: param = face * 2 + full (face 0 plain, 1 happy, 2 sad, 3 neutral; full 1 filled gold,
// 0 an empty outline).
void paintRateStar(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

} // namespace resgen
