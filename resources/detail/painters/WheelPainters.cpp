/*
 * Draws the layers of a prize wheel as separate pictures that share one geometry: twelve slots of
 * 30 degrees, the first centred straight up. The painters ignore the device and derive their
 * measures from the picture's size, so the proportions hold at any scale. Since y grows downwards,
 * an angle of -pi / 2 points up and increasing angles run clockwise. The slice, pointer and popup
 * painters choose their variant from spec.param, while the slot colours and the confetti share one
 * palette function.
 */
#include "resources/detail/painters/WheelPainters.h"

#include "resources/detail/painters/Canvas.h"

#include <cmath>
#include <numbers>
#include <string>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;
// Half of one slot. The wedges open by this much to either side and the studs on the face start at
// the same offset, so both must use it for the slot edges to meet the studs.
constexpr double kHalfSlice = kPi / 12; // 15 degrees

// A colour per prize size, so neighbouring slots read apart; losing slots are slate.
Colour sliceColour(int value) {
    static const Colour kColours[] = {Colour::hex(0xf25c54), Colour::hex(0xf7b267), Colour::hex(0x4ecdc4),
                                      Colour::hex(0x7b8cde), Colour::hex(0x9bd770), Colour::hex(0xf49ac2)};
    // The two special values are tested before the remainder, because 0 and 6666 both leave 0 when
    // divided by 6 and would otherwise get the first colour.
    if (value == 0)
        return Colour::hex(0x5b6770);
    if (value == 6666)
        return Colour::hex(0xffd23f);
    // Values must not be negative here, as the remainder is the array index. 50 gives index 2;
    // values that differ by a multiple of 6, such as 40 and 100, share a colour.
    return kColours[value % 6];
}

// A wedge from the apex (cx, cy) up to radius r, opening `half` to either side of straight up.
void wedgePath(cairo_t* cr, double cx, double cy, double r, double half) {
    // Drops any leftover path, so the wedge starts at its own apex.
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    // cairo_arc first joins the current point to the arc's start, which makes one straight side;
    // closing the path makes the other. With a half angle of 15 degrees the arc runs from -105 to
    // -75.
    cairo_arc(cr, cx, cy, r, -kPi / 2 - half, -kPi / 2 + half);
    cairo_close_path(cr);
}

} // namespace

void paintWheelRoom(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, size.w, size.h);
    canvas.verticalGradientFill(0, Colour::hex(0x2b1d5c), size.h, Colour::hex(0x8a3f8f));
    // Rays from the middle, where the wheel stands.
    const double cx = size.w / 2, cy = size.h / 2;
    // Stepping by two gives twelve rays of 15 degrees with equal gaps between them. The radius is
    // the full height, which reaches beyond the corners as long as the picture is no wider than
    // about 1.7 times its height.
    for (int i = 0; i < 24; i += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, size.h, i * kPi / 12, (i + 1) * kPi / 12);
        cairo_close_path(cr);
        canvas.setColour(Colour::hex(0xffffff, 0.06));
        cairo_fill(cr);
    }
    // Confetti dots, placed by a fixed walk.
    for (int i = 0; i < 60; ++i) {
        // No random source is involved, so the same size gives the same picture again. On 320 x
        // 480, dot 3 lands at 519 mod 320 = 199 across and 318 down.
        const double x = std::fmod(i * 173.0, size.w), y = std::fmod(i * 97.0 + i * i * 3.0, size.h);
        canvas.ellipse(x, y, size.w * 0.006, size.w * 0.006);
        // The argument runs from 1 to 6, which reaches all six palette entries and avoids 0, the
        // slate of a losing slot.
        canvas.setColour(sliceColour(1 + i % 6).withAlpha(0.7));
        cairo_fill(cr);
    }
}

void paintWheelFace(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    // The smaller side sets the radius, so the face stays round in a picture that is not square.
    // The discs below are stacked from large to small, and what remains visible of the first two
    // is a ring each.
    const double cx = size.w / 2, cy = size.h / 2, r = std::min(size.w, size.h) / 2;
    canvas.ellipse(cx, cy, r, r);
    canvas.setColour(Colour::hex(0x8c5a12));
    cairo_fill(cr);
    canvas.ellipse(cx, cy, r * 0.96, r * 0.96);
    canvas.setColour(Colour::hex(0xe0a526));
    cairo_fill(cr);
    canvas.ellipse(cx, cy, r * 0.9, r * 0.9);
    canvas.setColour(Colour::hex(0xfff4dc));
    cairo_fill(cr);
    // Studs on the rim, one per slot edge.
    for (int i = 0; i < 12; ++i) {
        // The half-slice offset puts studs at 15, 45, 75 degrees and so on from the top, between
        // the slot centres. The distance 0.93 r is the middle of the gold ring, which spans 0.9 to
        // 0.96.
        const double a = -kPi / 2 + kHalfSlice + i * kPi / 6;
        canvas.ellipse(cx + std::cos(a) * r * 0.93, cy + std::sin(a) * r * 0.93, r * 0.025, r * 0.025);
        canvas.setColour(Colour::hex(0xfffbe8));
        cairo_fill(cr);
    }
}

void paintWheelSlice(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    // The apex is the middle of the bottom edge and the height is the wheel's radius. At 150
    // points tall the wedge is about 76 points across at its widest, so the picture must be a
    // little wider than that to hold the outline too.
    const double cx = size.w / 2, cy = size.h, r = size.h;
    const Colour base = sliceColour(spec.param);
    wedgePath(cr, cx, cy, r * 0.98, kHalfSlice);
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(shade, 0, base.r, base.g, base.b, 1);
    const Colour rim = base.scaled(0.75);
    cairo_pattern_add_color_stop_rgba(shade, 1, rim.r, rim.g, rim.b, 1);
    cairo_set_source(cr, shade);
    // The path is kept for the white outline stroked below.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    canvas.setColour(Colour::hex(0xffffff, 0.9));
    cairo_set_line_width(cr, r * 0.012);
    cairo_stroke(cr);

    // The value near the rim, upright along the slice.
    const std::string label = spec.param == 0 ? "0" : spec.param == 6666 ? "?" : std::to_string(spec.param);
    const Colour ink = spec.param == 0 ? Colour::hex(0xdfe6ea) : Colour::hex(0x3a2410);
    const Colour outline = Colour::hex(0xffffff, 0.8);
    // The text box and the font follow the width, but the distance from the rim follows the
    // height. At 80 x 150 the box is 64 wide, starts 18 points down and uses a 35.2-point font.
    const double box = size.w * 0.8;
    canvas.text(label, "GROBOLD", box * 0.55, cx - box / 2, r * 0.12, box, box * 0.6, ink, Align::Centre, &outline,
                r * 0.01);
}

void paintWheelShadow(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const double cx = size.w / 2, cy = size.h / 2, r = std::min(size.w, size.h) / 2;
    // The gradient starts at 0.86 r, and cairo extends the transparent first stop inwards, so the
    // middle stays clear. The darkest stop falls at 0.86 + 0.35 * 0.14, about 0.91 r, just outside
    // the face's cream disc.
    cairo_pattern_t* ring = cairo_pattern_create_radial(cx, cy, r * 0.86, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(ring, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(ring, 0.35, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(ring, 1, 0, 0, 0, 0);
    canvas.ellipse(cx, cy, r, r);
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
}

void paintWheelPointer(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    // The hub sits below the picture's centre by the marker's offset (18 / 40 points).
    const double cx = size.w / 2, hub = size.w * 0.45, cy = size.h - size.w / 2;
    if (spec.param == 1) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, size.w / 2);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.5, 0.95);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.2, 0);
        canvas.ellipse(cx, cy, size.w / 2, size.w / 2);
        cairo_set_source(cr, glow);
        // The context took its own reference in cairo_set_source, so giving up this one before the
        // fill does not free the gradient.
        cairo_pattern_destroy(glow);
        cairo_fill(cr);
        // The glowing arrow is wider than the solid one (0.3 against 0.22 of the width) and starts
        // at the very top edge, so it reaches beyond the solid arrow's outline.
        cairo_new_path(cr);
        cairo_move_to(cr, cx, 0);
        cairo_line_to(cr, cx + size.w * 0.3, cy - hub * 0.5);
        cairo_line_to(cr, cx - size.w * 0.3, cy - hub * 0.5);
        cairo_close_path(cr);
        canvas.setColour(Colour::hex(0xfff3a0, 0.8));
        cairo_fill(cr);
        return;
    }
    // The arrow up to the picture's top edge, then the hub over its foot.
    cairo_new_path(cr);
    cairo_move_to(cr, cx, size.h * 0.02);
    // The foot's corners lie about 0.77 hub radii from the hub's centre, so the disc drawn
    // afterwards covers them.
    cairo_line_to(cr, cx + size.w * 0.22, cy - hub * 0.6);
    cairo_line_to(cr, cx - size.w * 0.22, cy - hub * 0.6);
    cairo_close_path(cr);
    canvas.setColour(Colour::hex(0xd62828));
    cairo_fill_preserve(cr);
    canvas.setColour(Colour::hex(0x7a0d0d));
    cairo_set_line_width(cr, size.w * 0.02);
    cairo_stroke(cr);
    canvas.ellipse(cx, cy, hub, hub);
    // The inner circle is moved up and left to place the highlight there. It stays inside the
    // outer circle, which lets the gradient cover the whole disc.
    cairo_pattern_t* knob = cairo_pattern_create_radial(cx - hub * 0.3, cy - hub * 0.3, 0, cx, cy, hub);
    cairo_pattern_add_color_stop_rgba(knob, 0, 1, 0.55, 0.5, 1);
    cairo_pattern_add_color_stop_rgba(knob, 1, 0.7, 0.08, 0.08, 1);
    cairo_set_source(cr, knob);
    cairo_pattern_destroy(knob);
    cairo_fill(cr);
    canvas.text("SPIN", "GROBOLD", hub * 0.55, cx - hub, cy - hub * 0.35, hub * 2, hub * 0.7, Colour::hex(0xffffff));
}

void paintWheelPopup(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    const bool good = spec.param == 1;
    // The margin leaves room for the border: at 200 points wide it is 6, while the 5-point stroke
    // reaches 2.5 outside its path.
    const double m = size.w * 0.03;
    canvas.fillRoundedRect(m, m, size.w - 2 * m, size.h - 2 * m, size.w * 0.08,
                           good ? Colour::hex(0xfff1c1) : Colour::hex(0x3d4a6b));
    cairo_t* cr = canvas.cr();
    canvas.roundedRect(m, m, size.w - 2 * m, size.h - 2 * m, size.w * 0.08);
    canvas.setColour(good ? Colour::hex(0xe0a526) : Colour::hex(0x9fb3d9));
    cairo_set_line_width(cr, size.w * 0.025);
    cairo_stroke(cr);
    // A ribbon of stars (good) or a small rain cloud (bad) in the top part.
    if (good) {
        for (int i = 0; i < 5; ++i) {
            // Odd stars sit 0.04 of the height above the even ones, so the row zigzags.
            const double x = size.w * (0.2 + 0.15 * i), y = size.h * (0.17 - (i % 2) * 0.04), s = size.w * 0.045;
            cairo_new_path(cr);
            for (int k = 0; k < 10; ++k) {
                const double a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? s * 0.45 : s;
                cairo_line_to(cr, x + std::cos(a) * rr, y + std::sin(a) * rr);
            }
            cairo_close_path(cr);
            canvas.setColour(Colour::hex(0xf2b705));
            cairo_fill(cr);
        }
    } else {
        const double x = size.w / 2, y = size.h * 0.2, s = size.w * 0.08;
        // The puffs are one radius apart and overlap into a single cloud, the middle one raised by
        // 0.4 s. Its underside is at y + 0.8 s, and the rain below starts at y + s.
        for (double dx : {-1.0, 0.0, 1.0}) {
            canvas.ellipse(x + dx * s, y - (dx == 0 ? s * 0.4 : 0), s, s * 0.8);
            canvas.setColour(Colour::hex(0xc9d3e6));
            cairo_fill(cr);
        }
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, x + i * s, y + s);
            cairo_line_to(cr, x + i * s - s * 0.2, y + s * 1.6);
            canvas.setColour(Colour::hex(0x7fb3ff));
            cairo_set_line_width(cr, s * 0.15);
            cairo_stroke(cr);
        }
    }
}

void paintWheelFigure(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    const Colour outline = Colour::hex(0x5a2d00);
    // The box is the whole picture and both the font and the outline scale with its height, so
    // figures of equal height match in weight.
    canvas.text(spec.text, "GROBOLD", size.h * 0.9, 0, 0, size.w, size.h, Colour::hex(0xffb703), Align::Centre,
                &outline, size.h * 0.05);
}

} // namespace resgen
