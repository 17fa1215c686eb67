/*
 * Paints the bathroom backdrop from back to front: wall, skirting and floor first, then window,
 * picture, rug and yarn over them. Only the wall and floor stretch from left to right; the other
 * items have fixed coordinates, so a wider view shows more room without moving them. The order of
 * calls is the layering, and each step sets its own colour.
 */
#include "resources/detail/painters/RoomPainter.h"

#include "resources/detail/painters/Palette.h"

#include <cmath>

namespace resgen {

void RoomPainter::paint(const Canvas& canvas, double left, double right)
{
    cairo_t* cr = canvas.cr();
    const double floorY = 352;
    // wall with soft stripes
    cairo_rectangle(cr, left, 0, right - left, floorY);
    canvas.verticalGradientFill(0, Colour::hex(0xE4F4EE), floorY, Colour::hex(0xC9E8DE));
    canvas.setColour(Colour::hex(0xFFFFFF, 0.25));
    // Starting at a multiple of 24 keeps the stripes in place whatever left is. Floor also rounds
    // negatives down: left = -30 starts at -48, where truncation would give -24 and leave a gap.
    for (double x = std::floor(left / 24) * 24; x < right; x += 24) {
        cairo_rectangle(cr, x, 0, 10, floorY);
    }
    cairo_fill(cr);
    // skirting
    cairo_rectangle(cr, left, floorY - 14, right - left, 14);
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_fill(cr);
    // floor boards
    cairo_rectangle(cr, left, floorY, right - left, 512 - floorY);
    canvas.verticalGradientFill(floorY, Colour::hex(0xE9BD86), 512, Colour::hex(0xD39A5C));
    canvas.setColour(Colour::hex(0xB9824A, 0.6));
    cairo_set_line_width(cr, 1.2);
    // The gaps widen towards the viewer for depth: the first line is at 370, the next 22 + 18 *
    // 0.12 = 24.16 below it.
    for (double y = floorY + 18; y < 512; y += 22 + (y - floorY) * 0.12) {
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, right, y);
    }
    cairo_stroke(cr);

    // window on the right wall, above the hair dryer's place
    double wx = 232, wy = 58, ww = 76, wh = 120;
    canvas.fillRoundedRect(wx - 6, wy - 6, ww + 12, wh + 12, 8, Colour::hex(0xFFFFFF));
    cairo_rectangle(cr, wx, wy, ww, wh);
    canvas.verticalGradientFill(wy, Colour::hex(0x9ED8F7), wy + wh, Colour::hex(0xD9F1FF));
    cairo_arc(cr, wx + 52, wy + 30, 12, 0, 2 * M_PI); // the sun
    canvas.setColour(Colour::hex(0xFFE27A));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) { // a cloud
        cairo_arc(cr, wx + 18 + i * 10, wy + 62 - (i == 1 ? 5 : 0), 9, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0xFFFFFF));
        cairo_fill(cr);
    }
    // The bars come after the sun and the cloud, so those appear to be outside.
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, wx + ww / 2, wy);
    cairo_line_to(cr, wx + ww / 2, wy + wh);
    cairo_move_to(cr, wx, wy + wh / 2);
    cairo_line_to(cr, wx + ww, wy + wh / 2);
    cairo_stroke(cr);
    canvas.fillRoundedRect(wx - 12, wy + wh + 4, ww + 24, 8, 3, Colour::hex(0xF3E2C7)); // sill

    // a framed fish drawing on the left wall
    canvas.fillRoundedRect(18, 96, 64, 52, 4, Colour::hex(0xC98A4E));
    cairo_rectangle(cr, 24, 102, 52, 40);
    canvas.setColour(Colour::hex(0xFFFDF5));
    cairo_fill(cr);
    canvas.ellipse(48, 122, 14, 8);
    cairo_move_to(cr, 60, 122);
    cairo_line_to(cr, 70, 114);
    cairo_line_to(cr, 70, 130);
    cairo_close_path(cr);
    canvas.setColour(Colour::hex(0xFF8A65));
    cairo_fill(cr);

    // rug under the kitten
    canvas.ellipse(158, 452, 150, 36);
    canvas.setColour(Colour::hex(0xF4B6C2));
    cairo_fill(cr);
    canvas.ellipse(158, 452, 132, 28);
    canvas.setColour(Colour::hex(0xFFFFFF, 0.6));
    cairo_set_line_width(cr, 2);
    double dashes[] = {6, 5};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_stroke(cr);
    // The dash pattern stays set on the context, so it is cleared here to keep the yarn's strokes
    // solid.
    cairo_set_dash(cr, nullptr, 0, 0);

    // a ball of yarn by the wall on the left
    cairo_arc(cr, 22, 372, 14, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0x7E9CF2));
    cairo_fill(cr);
    canvas.setColour(Colour::hex(0xFFFFFF, 0.6));
    cairo_set_line_width(cr, 1.5);
    for (int i = -1; i <= 1; ++i) {
        // Each arc is the right-hand part of a circle, shifted by 5 and stroked on its own so that
        // no line joins them.
        cairo_arc(cr, 22 + i * 5, 372, 14, -0.9, 0.9);
        cairo_stroke(cr);
    }
}

} // namespace resgen
