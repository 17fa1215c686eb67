/*
 * Draws the toilet game's bathroom, roll holder and restart arrow from flat colours and simple
 * cairo paths. Every measure is a fraction of the picture's size, so none of the painters needs
 * the device. The scene is built from back to front (wall, grout, floor, cistern, bowl), and each
 * step covers part of the one before, so the order of calls matters. The arrow is the one picture
 * with variants, chosen by spec.param.
 */
#include "resources/detail/painters/ToiletPainters.h"

#include "resources/detail/painters/Palette.h"

#include <cmath>

namespace resgen {

namespace {

constexpr Colour kTile = Colour::hex(0xCFEAF2);
constexpr Colour kGrout = Colour::hex(0xA9CFDB);
constexpr Colour kFloor = Colour::hex(0x8FB3C9);
constexpr Colour kPorcelain = Colour::hex(0xFDFDFB);
constexpr Colour kPorcelainShade = Colour::hex(0xD8E1E6);
constexpr Colour kChrome = Colour::hex(0xC7CED6);
constexpr Colour kChromeDark = Colour::hex(0x6F7B88);

} // namespace

void paintToiletScene(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const double w = size.w, h = size.h;
    // The line where wall meets floor. Wall, grout, floor gradient and the toilet's foot all hang
    // on it, so moving it moves them together.
    const double floorY = h * 0.8;
    canvas.setColour(kTile);
    cairo_rectangle(cr, 0, 0, w, floorY);
    cairo_fill(cr);
    // Tiles in proportion to the screen, so phone and tablet look alike.
    const double tile = w / 8;
    canvas.setColour(kGrout);
    cairo_set_line_width(cr, tile * 0.04);
    // Lines start one tile in, so none falls on the left or top edge. With w = 320 a tile is 40
    // and the uprights stand at 40 to 280. Both loops add to one path, which is stroked once.
    for (double x = tile; x < w; x += tile) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, floorY);
    }
    for (double y = tile; y < floorY; y += tile) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    canvas.verticalGradientFill(floorY, kFloor, h, kFloor.scaled(0.8));
    // The toilet behind the kitten, right of the paper.
    const double cx = w * 0.8, bowlY = h * 0.62;
    // The shade goes down first and the porcelain 0.01 further in on each side, which leaves a
    // thin darker rim round the cistern.
    canvas.fillRoundedRect(cx - w * 0.14, h * 0.3, w * 0.28, h * 0.2, w * 0.03, kPorcelainShade);
    canvas.fillRoundedRect(cx - w * 0.13, h * 0.31, w * 0.26, h * 0.18, w * 0.025, kPorcelain);
    // The rim is 0.2 w to each side of cx = 0.8 w, so it just touches the picture's right edge:
    // 192 to 320 when w is 320.
    canvas.ellipse(cx, bowlY, w * 0.2, h * 0.06);
    canvas.setColour(kPorcelainShade);
    cairo_fill(cr);
    cairo_move_to(cr, cx - w * 0.16, bowlY);
    // The bowl narrows from 0.32 w at the rim to 0.14 w at the foot, which stands 0.02 h below the
    // wall line so that it rests on the floor. The second curve mirrors this one.
    cairo_curve_to(cr, cx - w * 0.14, h * 0.76, cx - w * 0.08, floorY, cx - w * 0.07, floorY + h * 0.02);
    cairo_line_to(cr, cx + w * 0.07, floorY + h * 0.02);
    cairo_curve_to(cr, cx + w * 0.08, floorY, cx + w * 0.14, h * 0.76, cx + w * 0.16, bowlY);
    cairo_close_path(cr);
    canvas.setColour(kPorcelain);
    cairo_fill(cr);
    canvas.ellipse(cx, bowlY, w * 0.16, h * 0.045);
    canvas.setColour(kPorcelain.scaled(0.93));
    cairo_fill(cr);
}

void paintRollHandle(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const double w = size.w, h = size.h;
    // Wall plate and the arm the roll hangs on.
    canvas.fillRoundedRect(0, 0, w * 0.35, h, w * 0.08, kChromeDark);
    canvas.fillRoundedRect(w * 0.03, h * 0.03, w * 0.29, h * 0.94, w * 0.07, kChrome);
    // The arm starts at 0.3 w while the plate ends at 0.35 w. The overlap prevents a gap between
    // them.
    cairo_rectangle(cr, w * 0.3, h * 0.42, w * 0.7, h * 0.16);
    canvas.verticalGradientFill(h * 0.42, kChrome, h * 0.58, kChromeDark);
}

void paintRefreshArrow(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const double cx = size.w / 2, cy = size.h / 2, r = size.w * 0.46;
    canvas.ellipse(cx, cy, r, r);
    canvas.setColour(Colour::hex(0x4FA6DA));
    // Preserving the path lets the same circle take the darker rim below.
    cairo_fill_preserve(cr);
    canvas.setColour(Colour::hex(0x2C6E9E));
    cairo_set_line_width(cr, size.w * 0.04);
    cairo_stroke(cr);
    // One arrow round most of a circle, its head a third of a turn further each frame.
    const double turn = spec.param * 2 * M_PI / 3;
    const double ring = size.w * 0.24;
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_set_line_width(cr, size.w * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The arc leaves a gap of 0.5 + 0.6 = 1.1 radians for the head. Cairo's angles grow clockwise
    // on screen, so the arrow points clockwise.
    cairo_arc(cr, cx, cy, ring, turn + 0.5, turn + 2 * M_PI - 0.6);
    cairo_stroke(cr);
    const double end = turn + 2 * M_PI - 0.6;
    const double hx = cx + ring * std::cos(end), hy = cy + ring * std::sin(end);
    const double tx = -std::sin(end), ty = std::cos(end); // along the arc
    const double nx = std::cos(end), ny = std::sin(end);  // outwards
    const double head = size.w * 0.13;
    // The tip lies one head length ahead of the arc's end and the base spans one to each side of
    // it. For a 100-point picture the ring's radius is 24, the tip 13 points ahead and the base 26
    // wide.
    cairo_move_to(cr, hx + tx * head, hy + ty * head);
    cairo_line_to(cr, hx + nx * head, hy + ny * head);
    cairo_line_to(cr, hx - nx * head, hy - ny * head);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace resgen
