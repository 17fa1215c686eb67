#pragma once

// Painters of the share screen's pictures: the panel behind the share views, the shade behind the
// destination column, the destination button, and the destinations' badges. The badges are plain
// letters or symbols on coloured shapes of our own.

#include "resources/ResourceTables.h"

namespace resgen {

// The panel: param 0 the plain panel (phone 480 and tablet), 1 the phone 568 panel (the same
// panel in the middle of a taller picture).
void paintSharePanel(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The soft dark shade behind the column, fading out downwards.
void paintShareShade(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The light destination button, without a caption (the button draws its title).
void paintShareButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// A destination badge: param = colour and symbol (see kShareBadges); the row's text is its word.
void paintShareBadge(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The link screen's plate naming where the video went: param = colour, the row's text its word.
void paintSharePlate(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

// The editors' text box: a dark, see-through box with a light rim, for light text.
void paintShareTextBox(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

} // namespace resgen
