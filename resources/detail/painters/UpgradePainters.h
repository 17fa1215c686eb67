#pragma once

// Painters of the no-ads upgrade screen's pictures.

#include "resources/ResourceTables.h"

namespace resgen {

// The screen's background over the scene picture: a soft veil, a glow where the kitten stands
// and a card behind the title and the buttons. param = how far a tall phone moves them down.
void paintUpgradeBackground(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The badge: a ribbon across the top-left corner, under the screen's turned "No ads" label.
void paintNoAdsRibbon(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

} // namespace resgen
