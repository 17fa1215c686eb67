#pragma once

// The video gallery's art: header, close button, row background, vote and report buttons, the
// ratio's small thumb, the three tabs (plain and pressed) and the promotion's answer button.

#include "resources/ResourceTables.h"

namespace resgen {

class Canvas;

enum GalleryArt {
    kGalleryHeader,
    kGalleryClose,
    kGalleryRow,
    kGalleryThumbUp,
    kGalleryThumbDown,
    kGalleryReport,
    kGalleryMiniThumb,
    kGalleryTab,        // + 0..2; the tab number is in the row's text ("1", "2", "3")
    kGalleryTabPressed, // the same, selected
    kGalleryOkButton,
};

void paintGalleryArt(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

} // namespace resgen
