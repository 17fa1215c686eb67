/*
 * Draws the interface pictures: panels, shades, buttons, badges and the record button. Each
 * painter reads spec.param as a style, a colour or a symbol, and uses it unchecked as a table
 * index where there is a table, so rows must stay within the ranges given. Faces are painted
 * first, then rims and gloss, and symbols or captions last so they stay on top. drawSymbol is the
 * shared end of several paths: big buttons, badges and the paper panel's pattern all pass through
 * it, and it puts cairo's drawing state back before it returns.
 */
#include "resources/detail/painters/UiPainters.h"

#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/Palette.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// One panel look, picked by spec.param. A radiusFraction of 0.5 gives fully round ends, and a
// borderWidth of 0 means no border is stroked.
struct PanelStyle {
    Colour top, bottom, border;
    double radiusFraction; // of the shorter side
    double borderWidth;
    bool tail;             // a speech-bubble tail at the bottom left
};

// 0 cream card, 1 dark glass, 2 sky blue, 3 speech bubble, 4 wooden plate, 5 pale status pill, 6 header bar,
// 7 full-screen paper background
constexpr PanelStyle kPanelStyles[] = {
    {Colour::hex(0xFFF8EC), Colour::hex(0xFBE3BE), Colour::hex(0xD9964A), 0.22, 2.0, false},
    {Colour::hex(0x2B3A4C, 0.92), Colour::hex(0x17212D, 0.92), Colour::hex(0x6E8BA8), 0.22, 1.5, false},
    {Colour::hex(0x8FD3F5), Colour::hex(0x4FA6DA), Colour::hex(0x2C6E9E), 0.22, 2.0, false},
    {Colour::hex(0xFFFFFF), Colour::hex(0xEAF6FF), Colour::hex(0x3C8CC4), 0.25, 2.5, true},
    {Colour::hex(0xE0A461), Colour::hex(0xB8733A), Colour::hex(0x7A4620), 0.18, 2.0, false},
    {Colour::hex(0xFFFFFF), Colour::hex(0xDDEBF5), Colour::hex(0x23374A), 0.5, 1.0, false},
    {Colour::hex(0xF59E3B), Colour::hex(0xD9772A), Colour::hex(0x9C4F16), 0.0, 0.0, false},
    {Colour::hex(0xFFF4E0), Colour::hex(0xF6D7A8), Colour::hex(0xE8B777), 0.0, 0.0, false},
};

} // namespace

void paintPanel(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    const PanelStyle& style = kPanelStyles[spec.param];
    cairo_t* cr = canvas.cr();
    double w = size.w, h = size.h;
    // A stroke is centred on its path, so half the border lies outside it. The extra 0.5 keeps the
    // outer edge half a point inside the picture: a border of 2.0 gives an inset of 1.5.
    double inset = style.borderWidth / 2 + 0.5;
    // A bubble's body takes the upper 82% of the height and the tail hangs in the rest. At 200 by
    // 100 the body is 82 high and its radius 0.25 * 82 = 20.5.
    double bodyH = style.tail ? h * 0.82 : h;
    double radius = std::min(w, bodyH) * style.radiusFraction;
    canvas.roundedRect(inset, inset, w - 2 * inset, bodyH - 2 * inset, radius);
    if (style.tail) {
        // The tail's base sits one point above the body's lower edge, so the two shapes overlap
        // and no gap shows between them.
        cairo_move_to(cr, w * 0.18, bodyH - inset - 1);
        cairo_line_to(cr, w * 0.14, h - inset);
        cairo_line_to(cr, w * 0.32, bodyH - inset - 1);
        cairo_close_path(cr);
    }
    // The gradient fill uses up the path, so a copy of body and tail is kept for the border. The
    // copy belongs to this function and is destroyed below whether or not a border was drawn.
    cairo_path_t* path = cairo_copy_path(cr);
    canvas.verticalGradientFill(0, style.top, h, style.bottom);
    if (style.borderWidth > 0) {
        cairo_append_path(cr, path);
        canvas.setColour(style.border);
        cairo_set_line_width(cr, style.borderWidth);
        cairo_stroke(cr);
    }
    cairo_path_destroy(path);
    if (spec.param == 7) { // paper: a soft paw-print pattern
        for (int i = 0; i < 40; ++i) {
            // Fixed strides wrapped by the picture's size scatter the marks without random
            // numbers, so the pattern is the same on every run. At 320 by 480, i = 5 gives x = 365
            // - 320 = 45 and y = 655 + 34 - 480 = 209.
            double x = std::fmod(i * 73.0, w), y = std::fmod(i * 131.0 + (i % 3) * 17, h);
            drawSymbol(canvas, kSymbolText, x, y, std::min(w, h) * 0.05, "\u2022");
        }
    }
    // The caption's box ends at bodyH rather than h, which keeps the words in a bubble's body and
    // off its tail.
    if (!spec.text.empty())
        canvas.text(spec.text, "GROBOLD", h * 0.35, w * 0.08, 0, w * 0.84, bodyH, palette::kInk);
}

void paintShade(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_rectangle(canvas.cr(), 0, 0, size.w, size.h);
    // Both ends are black and differ in alpha alone, so the fade brings in no tint of its own.
    Colour dark = Colour::hex(0x000000, 0.7), clear = Colour::hex(0x000000, 0.0);
    if (spec.param == 0)
        canvas.verticalGradientFill(0, dark, size.h, clear);
    else
        canvas.verticalGradientFill(0, clear, size.h, dark);
}

void paintButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    // kTops and kBottoms run in parallel and spec.param (0 to 4) indexes both, so a new colour
    // needs an entry in each. The bottom colour also gives the rim, darkened, and the caption's
    // outline.
    static const Colour kTops[] = {Colour::hex(0x9BE06A), Colour::hex(0x7CC4F2), Colour::hex(0xFFC06B),
                                   Colour::hex(0xFFF8EC), Colour::hex(0x3F7FD0)};
    static const Colour kBottoms[] = {Colour::hex(0x4E9E2C), Colour::hex(0x2F7FC0), Colour::hex(0xE27A1E),
                                      Colour::hex(0xF1D2A2), Colour::hex(0x1B4A8C)};
    cairo_t* cr = canvas.cr();
    double w = size.w, h = size.h, r = h * 0.45;
    canvas.roundedRect(1, 1.5, w - 2, h - 2.5, r);
    canvas.verticalGradientFill(0, kTops[spec.param], h, kBottoms[spec.param]);
    canvas.roundedRect(1, 1.5, w - 2, h - 2.5, r);
    canvas.setColour(kBottoms[spec.param].scaled(0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // gloss
    canvas.roundedRect(w * 0.06, h * 0.12, w * 0.88, h * 0.36, h * 0.18);
    // The gloss spans 0.12 h to 0.48 h, the upper half, and its radius is half its height, so its
    // ends are round. It is painted before the caption so as not to veil it.
    canvas.setColour(Colour::hex(0xFFFFFF, 0.35));
    cairo_fill(cr);
    if (!spec.text.empty())
        canvas.text(spec.text, "GROBOLD", h * 0.42, h * 0.3, 0, w - h * 0.6, h, Colour::hex(0xFFFFFF),
                    Align::Centre, &kBottoms[spec.param], h * 0.06);
}

constexpr Colour kPackButtonNavy = Colour::hex(0x1B2A3C); // the pack buttons and what stands on them

void paintPackButton(Canvas& canvas, const ImageSpec&, SizePt size, Device device)
{
    const bool tablet = device == Device::Tablet;
    const double w = size.w, h = size.h;
    canvas.fillRoundedRect(1, 1, w - 2, h - 2, h * 0.12, kPackButtonNavy);
    canvas.roundedRect(1, 1, w - 2, h - 2, h * 0.12);
    canvas.setColour(Colour::hex(0x6E8BA8));
    cairo_set_line_width(canvas.cr(), tablet ? 3 : 1.5);
    cairo_stroke(canvas.cr());
    // The price is white on the navy; the pack's amount, name and "+ NO ADS" below it are drawn in
    // the default black, so they stand on a cream plate from the price's left edge to the right.
    const double left = tablet ? 415 : 160, top = tablet ? 122 : 55, bottom = tablet ? 232 : 110;
    // These positions are fixed points, not fractions, and do not follow the picture's size. The
    // plate needs w above 166 on phones and 427 on tablets to have any width; a phone button 300
    // wide gets a plate of 300 - 6 - 160 = 134 by 55.
    canvas.fillRoundedRect(left, top, w - (tablet ? 12 : 6) - left, bottom - top, tablet ? 18 : 8,
                           Colour::hex(0xFFF8EC));
}

void paintBigAboutButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    double w = size.w, h = size.h;
    canvas.fillRoundedRect(2, 2, w - 4, h - 4, h * 0.25, Colour::hex(0xFFF8EC));
    canvas.roundedRect(2, 2, w - 4, h - 4, h * 0.25);
    canvas.setColour(Colour::hex(0xD9964A));
    cairo_set_line_width(canvas.cr(), 2);
    cairo_stroke(canvas.cr());
    double d = h * 0.7;
    // The disc's centre is 0.6 h from the right edge and its radius 0.35 h, which leaves 0.25 h of
    // panel beside it. With h = 80 the disc is 56 across and its symbol 33.6.
    cairo_arc(canvas.cr(), w - h * 0.6, h / 2, d / 2, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0x8FD3F5));
    cairo_fill(canvas.cr());
    drawSymbol(canvas, spec.param, w - h * 0.6, h / 2, d * 0.6, spec.text);
}

void paintBadge(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    double s = std::min(size.w, size.h);
    double cx = size.w / 2, cy = size.h / 2, r = s / 2 - 1;
    // A JPEG badge is a pack's picture on the navy pack button: around its circle it shows the
    // button's navy, not a white square.
    if (spec.format == ImageFormat::Jpeg)
        canvas.clear(kPackButtonNavy);
    // Blue is the default for symbols not named below. A fill with zero alpha also serves as the
    // mark for "no disc", tested further down.
    Colour fill = Colour::hex(0x4FA6DA);
    if (spec.param == kSymbolClose || spec.param == kSymbolCross)
        fill = Colour::hex(0xE5533D);
    else if (spec.param == kSymbolCoin || spec.param == kSymbolToothpaste)
        fill = Colour::hex(0xF7C948);
    else if (spec.param == kSymbolCheckOff)
        fill = Colour::hex(0xB8C4CE);
    else if (spec.param == kSymbolArrow && spec.format != ImageFormat::Jpeg)
        fill = Colour::hex(0xFFFFFF, 0.0); // a bare arrow; a JPEG has no transparency to show it on
    // The shape is decided by proportion before the fill is looked at: 60 by 40 is a pill, since
    // 60 > 56, while 50 by 40 gets a round disc. A pill has a flat fill and no white rim.
    if (size.w > size.h * 1.4) { // a pill
        canvas.fillRoundedRect(1, 1, size.w - 2, size.h - 2, size.h / 2, fill);
    } else if (fill.a > 0) {
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        canvas.verticalGradientFill(cy - r, fill.mix(Colour::hex(0xFFFFFF), 0.35), cy + r, fill.scaled(0.8));
        // At the smallest width of 1.5 the ring's outer edge falls exactly on the disc's radius r,
        // because its path is 0.75 further in.
        cairo_arc(cr, cx, cy, r - 0.75, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0xFFFFFF));
        cairo_set_line_width(cr, std::max(1.5, s * 0.06));
        cairo_stroke(cr);
    }
    drawSymbol(canvas, spec.param, cx, cy, s * 0.55, spec.text);
}

void paintRecButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    double s = std::min(size.w, size.h), cx = size.w / 2, cy = size.h / 2;
    cairo_arc(cr, cx, cy, s / 2 - 1, 0, 2 * M_PI);
    canvas.verticalGradientFill(0, Colour::hex(0xF4F4F4), s, Colour::hex(0xB9C3CC));
    cairo_arc(cr, cx, cy, s / 2 - 1.5, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0x55616D));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    // The stop button shares the round face above but returns early, so neither the dot nor the
    // "REC" label is drawn over it.
    if (spec.param == 3) {
        // The replay's stop button: a rounded red square in the same face.
        const double half = s * 0.2, r = s * 0.05;
        cairo_new_sub_path(cr);
        // Just the four corners are drawn; cairo_arc joins each one to the end of the last with a
        // straight line, which makes the sides. With s = 100 the square is 40 wide and the corner
        // centres lie 15 from the middle.
        cairo_arc(cr, cx + half - r, cy - half + r, r, -M_PI / 2, 0);
        cairo_arc(cr, cx + half - r, cy + half - r, r, 0, M_PI / 2);
        cairo_arc(cr, cx - half + r, cy + half - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, cx - half + r, cy - half + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        canvas.setColour(Colour::hex(0xD8362B));
        cairo_fill(cr);
        canvas.text("STOP", "GROBOLD", s * 0.13, 0, cy + s * 0.28, size.w, s * 0.16, Colour::hex(0x55616D));
        return;
    }
    // 0 and 2 alternate while recording: a bright dot and a dim one; 1 rests in between.
    Colour dot = spec.param == 0 ? Colour::hex(0xFF2A1F) : spec.param == 2 ? Colour::hex(0x8E1B14) : Colour::hex(0xD8362B);
    cairo_arc(cr, cx, cy, s * 0.26, 0, 2 * M_PI);
    canvas.setColour(dot);
    cairo_fill(cr);
    // The bright frame also gets a faint halo, from 0.315 s to 0.365 s out, clear of the dot that
    // ends at 0.26 s.
    if (spec.param == 0) {
        cairo_arc(cr, cx, cy, s * 0.34, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0xFF2A1F, 0.35));
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
    }
    // The label's box begins 0.28 s below the centre, just under the dot. It comes after the halo,
    // which reaches into that box in frame 0.
    canvas.text("REC", "GROBOLD", s * 0.13, 0, cy + s * 0.28, size.w, s * 0.16, Colour::hex(0x55616D));
}

// Sizes are fractions of s around (cx, cy), and the common pen is round, white and 0.14 s wide
// unless a case changes it. Save and restore keep those settings from leaking to the caller, but
// cairo does not save the path with them. Call it with no path pending, or the old path would be
// drawn along with the symbol.
void drawSymbol(const Canvas& canvas, int symbol, double cx, double cy, double s, std::string_view text)
{
    cairo_t* cr = canvas.cr();
    const Colour white = Colour::hex(0xFFFFFF);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.14);
    canvas.setColour(white);
    switch (symbol) {
    case kSymbolInfo:
        canvas.text("i", "Georgia-Bold", s * 1.1, cx - s, cy - s / 2, 2 * s, s, white);
        break;
    case kSymbolClose:
    case kSymbolCross:
        cairo_move_to(cr, cx - s * 0.35, cy - s * 0.35);
        cairo_line_to(cr, cx + s * 0.35, cy + s * 0.35);
        cairo_move_to(cr, cx + s * 0.35, cy - s * 0.35);
        cairo_line_to(cr, cx - s * 0.35, cy + s * 0.35);
        cairo_stroke(cr);
        break;
    case kSymbolCamera:
        // The body reaches from -0.5 s to 0.2 s, and the triangle drawn next has its point exactly
        // on that right edge.
        canvas.roundedRect(cx - s * 0.5, cy - s * 0.3, s * 0.7, s * 0.6, s * 0.1);
        cairo_fill(cr);
        cairo_move_to(cr, cx + s * 0.2, cy);
        cairo_line_to(cr, cx + s * 0.5, cy - s * 0.25);
        cairo_line_to(cr, cx + s * 0.5, cy + s * 0.25);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case kSymbolStopwatch:
        cairo_arc(cr, cx, cy + s * 0.06, s * 0.42, 0, 2 * M_PI);
        cairo_stroke(cr);
        // The move starts a new piece of path. Without it the hand would be joined to the point
        // where the dial's circle ended.
        cairo_move_to(cr, cx, cy + s * 0.06);
        cairo_line_to(cr, cx + s * 0.18, cy - s * 0.16);
        cairo_move_to(cr, cx - s * 0.12, cy - s * 0.5);
        cairo_line_to(cr, cx + s * 0.12, cy - s * 0.5);
        cairo_stroke(cr);
        break;
    case kSymbolPlay:
        cairo_move_to(cr, cx - s * 0.25, cy - s * 0.35);
        cairo_line_to(cr, cx + s * 0.38, cy);
        cairo_line_to(cr, cx - s * 0.25, cy + s * 0.35);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case kSymbolWheel:
        for (int i = 0; i < 8; ++i) {
            // Each turn draws a sector of 45 degrees. Starting at the centre makes it a wedge
            // instead of a bare arc segment, and it is filled at once because the colours
            // alternate.
            double a0 = i * M_PI / 4, a1 = a0 + M_PI / 4;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, s * 0.5, a0, a1);
            cairo_close_path(cr);
            canvas.setColour(i % 2 ? Colour::hex(0xFFD23F) : Colour::hex(0xFF6B6B));
            cairo_fill(cr);
        }
        cairo_arc(cr, cx, cy, s * 0.1, 0, 2 * M_PI);
        canvas.setColour(white);
        cairo_fill(cr);
        break;
    case kSymbolCheck:
        cairo_move_to(cr, cx - s * 0.35, cy);
        cairo_line_to(cr, cx - s * 0.08, cy + s * 0.28);
        cairo_line_to(cr, cx + s * 0.38, cy - s * 0.3);
        cairo_stroke(cr);
        break;
    case kSymbolCheckOff:
        cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * M_PI);
        cairo_stroke(cr);
        break;
    case kSymbolCoin:
    case kSymbolToothpaste:
        canvas.roundedRect(cx - s * 0.45, cy - s * 0.18, s * 0.75, s * 0.36, s * 0.1);
        canvas.setColour(white);
        cairo_fill(cr);
        // The cap starts at 0.28 s while the tube ends at 0.3 s, so they overlap slightly and no
        // background shows between them.
        canvas.fillRoundedRect(cx + s * 0.28, cy - s * 0.1, s * 0.18, s * 0.2, s * 0.04, Colour::hex(0x3C8CC4));
        canvas.fillRoundedRect(cx - s * 0.3, cy - s * 0.05, s * 0.4, s * 0.1, s * 0.04, Colour::hex(0x4FC3F7));
        break;
    case kSymbolArrow:
        canvas.setColour(Colour::hex(0xFFFFFF));
        cairo_set_line_width(cr, s * 0.25);
        cairo_move_to(cr, cx - s * 0.2, cy - s * 0.45);
        cairo_line_to(cr, cx + s * 0.25, cy);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.45);
        cairo_stroke(cr);
        break;
    case kSymbolToys:
        cairo_arc(cr, cx, cy, s * 0.38, 0, 2 * M_PI); // a ball of yarn
        canvas.setColour(Colour::hex(0xFF6B8B));
        cairo_fill(cr);
        canvas.setColour(white);
        cairo_set_line_width(cr, s * 0.05);
        for (int i = -2; i <= 2; ++i) {
            // Every strand is the same arc shifted sideways by 0.12 s. Each is stroked by itself,
            // since arcs gathered in one path would be linked by straight lines.
            cairo_arc(cr, cx + i * s * 0.12, cy, s * 0.38, -0.9, 0.9);
            cairo_stroke(cr);
        }
        break;
    case kSymbolGlobe:
        cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
        cairo_move_to(cr, cx - s * 0.4, cy);
        cairo_line_to(cr, cx + s * 0.4, cy);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.45, 1);
        cairo_arc(cr, 0, 0, s * 0.4, 0, 2 * M_PI);
        // Undoing the squeeze before the stroke matters: the ellipse's points are already fixed in
        // the path, while the pen follows the current scale and would otherwise draw a line of
        // uneven thickness.
        cairo_restore(cr);
        cairo_stroke(cr);
        break;
    case kSymbolQuestion:
        canvas.text("?", "GROBOLD", s * 1.0, cx - s, cy - s / 2, 2 * s, s, white);
        break;
    case kSymbolText:
        // Within the badge's circle: a longer word ("Gift", "Send") shrinks rather than running out.
        canvas.text(text, "GROBOLD", s * 0.6, cx - 0.8 * s, cy - s / 2, 1.6 * s, s, white);
        break;
    // kSymbolNone and unknown numbers end here and draw nothing, so a badge with such a param
    // shows its bare face.
    default:
        break;
    }
    cairo_restore(cr);
}

} // namespace resgen
