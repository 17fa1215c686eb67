// The cross-promotion grid's pictures: page backgrounds and page-control dots.

#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/UiPainters.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace resgen {

// The gradient goes down first, then the faint tiles, then the frame, so the frame stays unbroken.
// Both sides must be above zero, because a zero cell would stop the loops from advancing.
void paintGridBackground(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    // param: 0 the default (green), 1 blue, 2 red; a soft gradient with a few rounded tiles
    static const unsigned kTop[] = {0x5CC16E, 0x4F8FE0, 0xE0605A};
    static const unsigned kBottom[] = {0x1F6B3A, 0x1B3F7A, 0x7A1E22};
    // Clamping keeps the index inside both tables: -1 draws style 0 and 7 draws style 2.
    const int style = std::clamp(spec.param, 0, 2);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, size.w, size.h);
    canvas.verticalGradientFill(0, Colour::hex(kTop[style]), size.h, Colour::hex(kBottom[style]));
    // A 320 x 480 page gives cells of about 53 and tiles of 32. A row that starts in an odd cell
    // is shifted by half a cell, which staggers the pattern.
    const double cell = std::min(size.w, size.h) / 6;
    for (double y = cell / 2; y < size.h; y += cell * 1.5)
        for (double x = (static_cast<int>(y / cell) % 2) * cell / 2; x < size.w; x += cell * 1.5)
            canvas.fillRoundedRect(x, y, cell * 0.6, cell * 0.6, cell * 0.15, Colour::hex(0xFFFFFF, 0.07));
    cairo_set_line_width(cr, 3);
    canvas.roundedRect(4, 4, size.w - 8, size.h - 8, 12);
    canvas.setColour(Colour::hex(0xFFFFFF, 0.5));
    cairo_stroke(cr);
}

void paintGridDot(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    // param: 0 a blank ring, 1 a filled dot
    cairo_t* cr = canvas.cr();
    // A 16 x 16 dot gets radius 7 and a ring 1.75 thick, ending at 7.875, just inside the edge.
    const double r = std::min(size.w, size.h) / 2 - 1;
    canvas.ellipse(size.w / 2, size.h / 2, r, r);
    if (spec.param == 1) {
        canvas.setColour(Colour::hex(0x101010));
        cairo_fill(cr);
    } else {
        canvas.setColour(Colour::hex(0xFFFFFF, 0.6));
        cairo_fill_preserve(cr);
        canvas.setColour(Colour::hex(0x101010));
        cairo_set_line_width(cr, std::max(1.0, r * 0.25));
        cairo_stroke(cr);
    }
}

} // namespace resgen
