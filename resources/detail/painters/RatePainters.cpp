/*
 * Draws one star of the rating row from spec.param: the outline first, filled with gold or left
 * open, then an optional face on top.
 */
#include "resources/detail/painters/RatePainters.h"

#include "resources/detail/painters/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace resgen {

void paintRateStar(Canvas& canvas, const ImageSpec& spec, SizePt size, Device) {
    cairo_t* cr = canvas.cr();
    // The lowest bit is the fill and the rest is the face: param 5 is a full star with face 2.
    const bool full = (spec.param & 1) != 0;
    const int face = spec.param / 2;
    // A star reaches a full radius up but only about 0.81 down, so it is lowered a little. On a
    // square image this leaves 7 percent above and 8 below.
    const double cx = size.w / 2, cy = size.h / 2 + size.h * 0.04;
    const double outer = std::min(size.w, size.h) * 0.47, inner = outer * 0.5;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -M_PI / 2 + i * M_PI / 5;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(1.5, outer * 0.08));
    if (full) {
        // The fill uses up the path, so a copy is kept for the outline. The copy belongs to the
        // caller and must be destroyed.
        cairo_path_t* star = cairo_copy_path(cr);
        canvas.verticalGradientFill(cy - outer, Colour::hex(0xFFE36E), cy + outer, Colour::hex(0xF2A413));
        cairo_append_path(cr, star);
        cairo_path_destroy(star);
        canvas.setColour(Colour::hex(0xB86E00));
    } else {
        canvas.setColour(Colour::hex(0xFFFFFF, 0.85));
    }
    cairo_stroke(cr);
    if (face == 0)
        return;
    // Eyes and a mouth tell the ends of the row apart.
    const Colour ink = full ? Colour::hex(0x7A4300) : Colour::hex(0xFFFFFF, 0.85);
    canvas.setColour(ink);
    const double eye = outer * 0.07;
    for (double dx : {-outer * 0.16, outer * 0.16}) {
        cairo_arc(cr, cx + dx, cy - outer * 0.05, eye, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, std::max(1.0, outer * 0.06));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double my = cy + outer * 0.17, mw = outer * 0.2;
    // With y growing downwards, 0.2 pi to 0.8 pi passes the circle's bottom and smiles; 1.2 pi to
    // 1.8 pi passes its top and frowns.
    if (face == 1)
        cairo_arc(cr, cx, my - mw * 0.6, mw, M_PI * 0.2, M_PI * 0.8);
    else if (face == 2)
        cairo_arc(cr, cx, my + mw * 0.9, mw, M_PI * 1.2, M_PI * 1.8);
    else {
        cairo_move_to(cr, cx - mw, my);
        cairo_line_to(cr, cx + mw, my);
    }
    cairo_stroke(cr);
}

} // namespace resgen
