#pragma once

// Painters of the images that show the kitten or its things (start-up figures, icons, the
// toothpaste, backgrounds).

#include "resources/ResourceTables.h"

namespace resgen {

// The room, scaled to fill the image (start-up and gallery backgrounds).
void paintRoomPicture(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The start-up figures: param 0 the kitten in outline, 1 the same in colour.
void paintStartupFigure(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The kitten's face on a round or rounded-square plate: param 0 round, 1 app icon, 2 with a lock.
void paintKittenFace(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// Toothpaste: param 0 the tube alone, 1 the store button (tube and plus), 2 the child-mode picture.
void paintToothpaste(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

// The offline house-ad banner: the kitten's face and the product's name (the row's text).
void paintHouseBanner(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

} // namespace resgen
