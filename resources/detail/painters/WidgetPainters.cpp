/*
 * Draws interface parts: care buttons, a gauge, progress bars, a glyph strip, a time meter with
 * its spinner, and the rows of a settings guide. Each painter reads spec.param to pick a part,
 * state or step, and two of them pack a pair of values into its tens and ones. Several widgets are
 * split into pictures that get combined later, such as a tube, its fill and its mask, so the
 * measures repeated between branches have to agree. Most sizes are multiples of a unit taken from
 * the picture's width, which lets one set of numbers serve both scales.
 */
#include "resources/detail/painters/UiPainters.h"

#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/Palette.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resgen {

namespace {

constexpr Colour kShow = Colour::hex(0x000000); // masks: sample 0 shows the image
constexpr Colour kHide = Colour::hex(0xFFFFFF); // and 255 hides it

// Draws an icon of nominal size s around (cx, cy). The outer save and restore keep the line cap
// and the toothbrush's rotation from leaking into the caller's drawing. Types other than 0, 1 and
// 2 get the toilet roll.
void drawCareIcon(const Canvas& canvas, int type, double cx, double cy, double s)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (type) {
    case 0: // toothbrush
        cairo_translate(cr, cx, cy);
        // With the origin moved to the icon's centre first, the brush turns about its own middle.
        // A negative angle is anticlockwise on screen, about 34 degrees here, which lifts the head
        // at the right end.
        cairo_rotate(cr, -0.6);
        canvas.fillRoundedRect(-s * 0.5, -s * 0.06, s * 0.75, s * 0.12, s * 0.06, palette::kBrushHandle);
        canvas.fillRoundedRect(s * 0.22, -s * 0.1, s * 0.3, s * 0.16, s * 0.04, palette::kBrushHead);
        canvas.fillRoundedRect(s * 0.24, -s * 0.3, s * 0.26, s * 0.2, s * 0.04, Colour::hex(0xFFFFFF));
        break;
    case 1: // hair dryer
        canvas.fillRoundedRect(cx - s * 0.45, cy - s * 0.28, s * 0.7, s * 0.34, s * 0.16, palette::kDryer);
        canvas.fillRoundedRect(cx - s * 0.2, cy, s * 0.16, s * 0.42, s * 0.06, palette::kDryer.scaled(0.8));
        // The barrel spans cy - 0.28 s to cy + 0.06 s, so this circle is centred on its height.
        cairo_arc(cr, cx - s * 0.3, cy - s * 0.11, s * 0.09, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0xFFFFFF));
        cairo_fill(cr);
        break;
    case 2: // shower head with drops
        canvas.fillRoundedRect(cx - s * 0.05, cy - s * 0.5, s * 0.1, s * 0.25, s * 0.04, Colour::hex(0xB0BEC5));
        // As y grows downwards, the angles from pi to 2 pi trace the upper half; closing the path
        // gives the dome its flat underside.
        cairo_arc(cr, cx, cy - s * 0.12, s * 0.3, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        canvas.setColour(Colour::hex(0xCFD8DC));
        cairo_fill(cr);
        canvas.setColour(palette::kWaterDeep);
        for (int i = -2; i <= 2; ++i) {
            // The remainder is -1 or 1 for odd i, and both count as true, so the drops left and
            // right of the middle hang lower by the same amount.
            cairo_arc(cr, cx + i * s * 0.12, cy + s * 0.12 + (i % 2 ? s * 0.12 : 0), s * 0.05, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    default: // toilet roll
        canvas.fillRoundedRect(cx - s * 0.35, cy - s * 0.3, s * 0.55, s * 0.6, s * 0.1, Colour::hex(0xFFFFFF));
        cairo_save(cr);
        cairo_translate(cr, cx + s * 0.2, cy);
        // The squeeze applies while the arc is built and makes an ellipse of 0.12 s by 0.3 s, the
        // roll's end seen at an angle. Restoring before the fill is fine because the path's points
        // are already transformed.
        cairo_scale(cr, 0.4, 1);
        cairo_arc(cr, 0, 0, s * 0.3, 0, 2 * M_PI);
        cairo_restore(cr);
        canvas.setColour(Colour::hex(0xE0E0E0));
        cairo_fill(cr);
        canvas.fillRoundedRect(cx - s * 0.1, cy + s * 0.18, s * 0.5, s * 0.22, s * 0.02, Colour::hex(0xFFFFFF));
        break;
    }
    cairo_restore(cr);
}

} // namespace

void paintCareButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    // The tens hold the icon and the ones the state: 22 is icon 2 in state 2, which gives a glow
    // of 2 / 3.
    int type = spec.param / 10, state = spec.param % 10;
    double s = std::min(size.w, size.h), cx = size.w / 2, cy = size.h / 2;
    // state 0 off, 1..3 the blink getting brighter, 4 lit
    double glow = state == 0 ? 0.0 : state == 4 ? 1.0 : state / 3.0;
    if (glow > 0) {
        // The button's disc later covers everything within 0.4 s, so what shows is the ring from
        // there to 0.5 s, where the halo has already faded to half its inner alpha.
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, s * 0.3, cx, cy, s * 0.5);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.9, 0.3, 0.9 * glow);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.9, 0.3, 0);
        cairo_set_source(cr, halo);
        cairo_arc(cr, cx, cy, s * 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    }
    // The same glow value drives the halo, the face and the rim, so the three brighten in step.
    Colour base = Colour::hex(0xDDE6EE).mix(Colour::hex(0xFFE27A), glow);
    cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
    canvas.verticalGradientFill(cy - s * 0.4, base.mix(Colour::hex(0xFFFFFF), 0.5), cy + s * 0.4, base);
    cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0x55616D).mix(Colour::hex(0xE09A1F), glow));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    // Drawn last, over the finished disc. At 0.55 s the icon fits inside the disc's 0.8 s
    // diameter.
    drawCareIcon(canvas, type, cx, cy, s * 0.55);
}

void paintGauge(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    double w = size.w, h = size.h, u = w / 40, m = 9 * u; // margin 9 pt, 18 on tablets
    static const Colour kFills[] = {Colour::hex(0x4FC3F7), Colour::hex(0x6EC6FF), Colour::hex(0xC39BEA)};
    switch (spec.param) {
    case 0: // the empty tube
        // The outline is 3 u wide on a path inset by 2 u, so it reaches to within 0.5 u of the
        // picture's edge without being cut.
        canvas.fillRoundedRect(2 * u, 2 * u, w - 4 * u, h - 4 * u, 16 * u, Colour::hex(0xFFFFFF, 0.75));
        canvas.roundedRect(2 * u, 2 * u, w - 4 * u, h - 4 * u, 16 * u);
        canvas.setColour(Colour::hex(0x3C5A78));
        cairo_set_line_width(cr, 3 * u);
        cairo_stroke(cr);
        // The channel uses the same rectangle and corner radius as the mask in case 4. Change them
        // together, or the fill will no longer line up with the tube.
        canvas.fillRoundedRect(m, m, w - 2 * m, h - 2 * m, 11 * u, Colour::hex(0xD7E6F2));
        // Four ticks divide the channel into fifths. They gather in one path, so the single stroke
        // after the loop draws them all.
        for (int i = 1; i < 5; ++i) {
            cairo_move_to(cr, w - m - 8 * u, m + (h - 2 * m) * i / 5);
            cairo_line_to(cr, w - m, m + (h - 2 * m) * i / 5);
        }
        canvas.setColour(Colour::hex(0x3C5A78, 0.6));
        cairo_set_line_width(cr, 1.5 * u);
        cairo_stroke(cr);
        break;
    case 1:
    case 2:
    case 3: { // the full fill, with bubbles
        // Parameters 1 to 3 map to entries 0 to 2.
        Colour c = kFills[spec.param - 1];
        // The colour runs to the picture's edges with square corners, since the mask is what gives
        // the fill its rounded shape.
        cairo_rectangle(cr, 0, 0, w, h);
        canvas.verticalGradientFill(0, c.mix(Colour::hex(0xFFFFFF), 0.3), h, c.scaled(0.8));
        canvas.setColour(Colour::hex(0xFFFFFF, 0.5));
        for (int i = 0; i < 8; ++i) {
            // Multiplying by 37 scatters the bubbles without randomness: the remainders are 0, 7,
            // 4, 1, 8, 5, 2, 9. Bubble 1 therefore sits at 0.58 w, and the x positions stay
            // between 0.3 w and 0.66 w.
            cairo_arc(cr, w * (0.3 + 0.4 * ((i * 37) % 10) / 10.0), h * (i + 0.5) / 8, 2.5 * u, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    }
    case 4: // mask: the inside of the tube shows
        // The whole mask starts out hiding, and the rounded rectangle then opens the part that
        // shows.
        canvas.clear(kHide);
        canvas.fillRoundedRect(m, m, w - 2 * m, h - 2 * m, 11 * u, kShow);
        break;
    default: { // red line at the fill level
        canvas.fillRoundedRect(u, h * 0.2, w - 2 * u, h * 0.6, h * 0.3, Colour::hex(0xE53935));
        break;
    }
    }
}

void paintProgressBar(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device)
{
    cairo_t* cr = canvas.cr();
    // The tens choose the picture (1 bar, 2 mask, otherwise frame) and the ones the colour style,
    // which must be 0 to 4 to stay within the table. 12 is the bar in style 2.
    int part = spec.param / 10, style = spec.param % 10;
    double w = size.w, h = size.h;
    static const Colour kBars[] = {Colour::hex(0x7AC74F), Colour::hex(0x4FA3E0), Colour::hex(0x4FA3E0),
                                   Colour::hex(0xF59E3B), Colour::hex(0xF2A65A)};
    Colour bar = kBars[style];
    if (part == 1) { // twice the mask's width: filled half, then empty half
        cairo_rectangle(cr, 0, 0, w / 2, h);
        canvas.verticalGradientFill(0, bar.mix(Colour::hex(0xFFFFFF), 0.35), h, bar.scaled(0.85));
        canvas.setColour(Colour::hex(0xFFFFFF, 0.25));
        // Each stripe is h / 2 wide, leans right by h / 2 and repeats every h, so stripes and gaps
        // are equally wide. They are collected in one path and filled once.
        for (double x = -h; x < w / 2; x += h) {
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + h / 2, 0);
            cairo_line_to(cr, x + h, 0);
            cairo_line_to(cr, x + h / 2, h);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_rectangle(cr, w / 2, 0, w / 2, h);
        canvas.setColour(Colour::hex(0x2B3A4C, 0.35));
        cairo_fill(cr);
        return;
    }
    if (part == 2) { // mask
        canvas.clear(kHide);
        canvas.fillRoundedRect(0, 0, w, h, h / 2, kShow);
        return;
    }
    // frame: a plate with a window where the bar shows
    double u = device == Device::Tablet ? 2 : 1;
    // By default the window is the whole picture, so styles other than 0 get just the thin outline
    // at the end. Style 0 narrows it and adds a plate around it.
    double wx = 0, wy = 0, ww = w, wh = h;
    if (style == 0) {
        wx = 13 * u;
        wy = 12 * u;
        ww = w - 26 * u;
        wh = 10 * u;
        canvas.fillRoundedRect(u, u, w - 2 * u, h - 2 * u, h * 0.45, Colour::hex(0xFFF8EC));
        canvas.roundedRect(u, u, w - 2 * u, h - 2 * u, h * 0.45);
        canvas.setColour(palette::kInk);
        cairo_set_line_width(cr, 2 * u);
        cairo_stroke(cr);
        cairo_save(cr);
        // The clear operator erases the plate back to transparency inside the window. It must be
        // undone by the restore, or the outline stroked below would erase as well.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        canvas.roundedRect(wx, wy, ww, wh, wh / 2);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The path is inset by half the line width, so the whole line falls inside the window's edge.
    canvas.roundedRect(wx + 0.5 * u, wy + 0.5 * u, ww - u, wh - u, (wh - u) / 2);
    canvas.setColour(palette::kInk.withAlpha(0.8));
    cairo_set_line_width(cr, u);
    cairo_stroke(cr);
}

void paintDigitStrip(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    // The index is the row in the strip, so the order is part of the layout: 0 comes after 9, and
    // the digits must stay first because the short strip takes just the first ten rows.
    static const char* kGlyphs[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "%", "+", "-", "x"};
    // param 1: the ten digits alone, in 18-point cells (the page numbers' strip)
    const bool digitsOnly = spec.param == 1;
    // The full strip is 21 units wide to fit the percent sign, its widest cell; the digits need
    // 18.
    double u = size.w / (digitsOnly ? 18 : 21);
    const Colour outline = Colour::hex(0x1B4F72);
    for (int row = 0; row < (digitsOnly ? 10 : 15); ++row) {
        // Rows start every 50 units but cells are 28 tall, which leaves a gap of 22. The plus
        // sign, row 12, starts at 600 u, and the last row of the full strip ends at 728 u.
        double gw = (row == 11 ? 21 : 18) * u, gh = 28 * u, y = row * 50 * u;
        // each glyph stays inside its cell: the strip is cut by fixed rectangles
        cairo_save(canvas.cr());
        cairo_rectangle(canvas.cr(), 0, y, gw, gh);
        // Clips intersect, so without the restore after each glyph the next row would be clipped
        // away entirely.
        cairo_clip(canvas.cr());
        canvas.text(kGlyphs[row], "GROBOLD-numbers", 26 * u, 0, y, gw, gh, Colour::hex(0xFFFFFF), Align::Centre,
                    &outline, 3 * u);
        cairo_restore(canvas.cr());
    }
}

void paintMeter(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    double w = size.w, h = size.h;
    if (spec.param == 0) { // 300 x 81 (600 x 162): a round clock window around the time, a track beside it
        double u = w / 300;
        canvas.fillRoundedRect(u, u, w - 2 * u, h - 2 * u, 16 * u, Colour::hex(0x2B3A4C, 0.9));
        // The time's frame is 61 x 61 at (14, 10 or 14) (122 x 122 at (28, 22 or 30) on the tablet),
        // its text shrunk to the frame's width: the window holds the text's corners wherever the
        // frame drops.
        const double cx = (14 + 30.5) * u, cy = 43.5 * u, r = 37 * u;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0x0B1A10));
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0x7FA38A));
        cairo_set_line_width(cr, 2 * u);
        cairo_stroke(cr);
        // The radius is half the height, so the track has fully round ends. It starts at 93 u,
        // clear of the window, whose right edge is at 81.5 u.
        canvas.fillRoundedRect(93 * u, 28 * u, 191 * u, 25 * u, 12.5 * u, Colour::hex(0x0F1720));
        return;
    }
    if (spec.param == 1) { // the fill between L 10 and R 18 (20 and 34)
        double u = w / 215;
        // The right margin does not simply double on the tablet, hence the test on the scale. At
        // 215 wide the fill ends at 215 - 18 = 197; at 430, u is 2 and it ends at 430 - 34 = 396.
        double left = 10 * u, right = w - (u > 1.5 ? 34 : 18) * u / (u > 1.5 ? 2 : 1);
        cairo_rectangle(cr, left, 30 * u, right - left, 21 * u);
        canvas.verticalGradientFill(30 * u, Colour::hex(0x9BE06A), 51 * u, Colour::hex(0x3F8F22));
        return;
    }
    // spinner: a dial whose mark points up; the panel turns it a quarter each second
    double s = std::min(w, h), cx = w / 2, cy = h / 2;
    // Parameters other than 0 and 1 arrive here. The ring's stroke spans 0.41 s to 0.49 s, so it
    // stays within the picture.
    cairo_arc(cr, cx, cy, s * 0.45, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0xE0F2E9));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, s * 0.45, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0x009F2D));
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    // The mark starts at the dial's centre, the picture's middle, so turning the picture about its
    // middle keeps that end in place. The round cap adds 0.06 s, which brings the tip to 0.44 s,
    // into the ring.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - s * 0.38);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.12);
    canvas.setColour(Colour::hex(0xE53935));
    cairo_stroke(cr);
}

void paintMicStep(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    // One line of rows per step. Steps count from 1 to 4, and the lookup below subtracts one.
    static const char* kRows[4][3] = {{"Settings", "General", "Display"},
                                      {"Wi-Fi", "Privacy", "Sounds"},
                                      {"Location", "Microphone", "Camera"},
                                      {"Notes", "Tuftin", "Weather"}};
    double w = size.w, h = size.h;
    canvas.clear(Colour::hex(0xEFEFF4));
    // Four equal bands: the title takes the first and the three rows the others.
    double rowH = h / 4;
    canvas.text("Step " + std::to_string(spec.param), "Helvetica-Bold", rowH * 0.4, 10, 0, w - 20, rowH,
                Colour::hex(0x6D6D72), Align::Left);
    for (int i = 0; i < 3; ++i) {
        double y = rowH * (i + 1);
        // The row to tap is the first in step 1 and the second in the later steps, so the table's
        // order has to match this choice.
        bool highlighted = i == (spec.param == 1 ? 0 : 1);
        canvas.fillRoundedRect(6, y + 2, w - 12, rowH - 4, 6,
                               highlighted ? Colour::hex(0xFFF3C4) : Colour::hex(0xFFFFFF));
        canvas.text(kRows[spec.param - 1][i], "Helvetica", rowH * 0.38, 16, y, w * 0.6, rowH, Colour::hex(0x222222),
                    Align::Left);
        if (spec.param == 4 && highlighted) { // the switch, on
            canvas.fillRoundedRect(w - 70, y + rowH * 0.22, 52, rowH * 0.56, rowH * 0.28, Colour::hex(0x4CD964));
            // The knob is centred on the track's right round end. With rows 50 points high the
            // track is 28 tall and the knob 25 across, leaving a rim of 1.5.
            cairo_arc(canvas.cr(), w - 18 - rowH * 0.28, y + rowH / 2, rowH * 0.25, 0, 2 * M_PI);
            canvas.setColour(Colour::hex(0xFFFFFF));
            cairo_fill(canvas.cr());
        } else {
            // The other rows get an arrowhead pointing right. The path stays open, so the stroke
            // draws two sides that meet at the row's middle height.
            cairo_move_to(canvas.cr(), w - 28, y + rowH * 0.38);
            cairo_line_to(canvas.cr(), w - 22, y + rowH / 2);
            cairo_line_to(canvas.cr(), w - 28, y + rowH * 0.62);
            canvas.setColour(Colour::hex(0xC7C7CC));
            cairo_set_line_width(canvas.cr(), 2);
            cairo_stroke(canvas.cr());
        }
    }
}

} // namespace resgen
