/*
 * Draws the video gallery's art, one piece per call, with spec.param choosing the piece.
 * paintGalleryArt draws the simple pieces itself and hands the badges, thumbs and tabs to the
 * helpers above it. The gradient fill uses up the path, so outlined shapes are added twice, once
 * to fill and once to stroke. Nothing clears the canvas, so what lies outside a shape stays as the
 * caller left it.
 */
#include "resources/detail/painters/GalleryPainters.h"

#include "resources/detail/painters/Canvas.h"

#include <cairo.h>

#include <algorithm>

namespace resgen {

namespace {

// A round badge with a thumb: a rounded fist and a raised (or lowered) thumb.
void thumb(const Canvas& canvas, double w, double h, bool up, Colour colour) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // The lowered thumb is the raised one given a half turn about the centre: the fist's band from
    // 0.45 to 0.83 of the height becomes 0.17 to 0.55.
    if (!up) {
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, 3.14159265358979);
        cairo_translate(cr, -w / 2, -h / 2);
    }
    canvas.fillRoundedRect(w * 0.22, h * 0.45, w * 0.56, h * 0.38, std::min(w, h) * 0.08, colour);
    // The thumb reaches down to 0.55 of the height and the fist starts at 0.45, so the two overlap
    // and read as one shape.
    canvas.fillRoundedRect(w * 0.40, h * 0.15, w * 0.18, h * 0.40, std::min(w, h) * 0.08, colour);
    cairo_restore(cr);
}

void badge(const Canvas& canvas, double w, double h, Colour top, Colour bottom) {
    // The 3 points leave room for the outline: in a 40 x 40 box the radius is 18.5 and the stroke
    // ends at 19.25, inside the edge at 20.
    const double d = std::min(w, h) - 3;
    canvas.ellipse(w / 2, h / 2, d / 2, d / 2);
    canvas.verticalGradientFill(0, top, h, bottom);
    canvas.ellipse(w / 2, h / 2, d / 2, d / 2);
    canvas.setColour(bottom.scaled(0.7));
    cairo_set_line_width(canvas.cr(), 1.5);
    cairo_stroke(canvas.cr());
}

void tab(const Canvas& canvas, const ImageSpec& spec, double w, double h, bool pressed) {
    const Colour top = pressed ? Colour::hex(0x4FA6DA) : Colour::hex(0xF2F2F2);
    const Colour bottom = pressed ? Colour::hex(0x1F6AA0) : Colour::hex(0xC9CED3);
    canvas.roundedRect(2, h * 0.12, w - 4, h * 0.76, h * 0.18);
    canvas.verticalGradientFill(0, top, h, bottom);
    canvas.roundedRect(2, h * 0.12, w - 4, h * 0.76, h * 0.18);
    canvas.setColour(Colour::hex(0x5A6B7A));
    cairo_set_line_width(canvas.cr(), 1);
    cairo_stroke(canvas.cr());
    // The user's own list carries a heart instead of a title.
    if (spec.text == "3") {
        const Colour heart = pressed ? Colour::hex(0xFFFFFF) : Colour::hex(0xD94A5A);
        const double s = h * 0.16;
        // Two overlapping circles and a triangle make the heart. At h = 50, s is 8: the circles
        // sit 4.4 either side of the middle with radius 4.8, and the point lies at y = 34.4.
        canvas.ellipse(w / 2 - s * 0.55, h * 0.44, s * 0.6, s * 0.6);
        canvas.setColour(heart);
        cairo_fill(canvas.cr());
        canvas.ellipse(w / 2 + s * 0.55, h * 0.44, s * 0.6, s * 0.6);
        cairo_fill(canvas.cr());
        cairo_move_to(canvas.cr(), w / 2 - s * 1.1, h * 0.48);
        cairo_line_to(canvas.cr(), w / 2 + s * 1.1, h * 0.48);
        cairo_line_to(canvas.cr(), w / 2, h * 0.48 + s * 1.3);
        cairo_close_path(canvas.cr());
        cairo_fill(canvas.cr());
    }
}

} // namespace

// A param outside the listed values draws nothing. The tab number comes through spec.text, while
// param only tells plain from pressed.
void paintGalleryArt(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    const double w = size.w, h = size.h;
    cairo_t* cr = canvas.cr();
    switch (spec.param) {
    case kGalleryHeader:
        cairo_rectangle(cr, 0, 0, w, h);
        canvas.verticalGradientFill(0, Colour::hex(0x3E5871), h, Colour::hex(0x1E2D3C));
        // This strip must follow the gradient, which would otherwise paint over it.
        cairo_rectangle(cr, 0, h - 2, w, 2);
        canvas.setColour(Colour::hex(0xF59E3B));
        cairo_fill(cr);
        break;
    case kGalleryClose:
        canvas.roundedRect(1, 1, w - 2, h - 2, h * 0.3);
        canvas.verticalGradientFill(0, Colour::hex(0x9BE06A), h, Colour::hex(0x4E9E2C));
        break;
    case kGalleryRow:
        cairo_rectangle(cr, 0, 0, w, h);
        canvas.verticalGradientFill(0, Colour::hex(0xFFFFFF), h, Colour::hex(0xEEF2F5));
        cairo_rectangle(cr, 0, h - 1, w, 1);
        canvas.setColour(Colour::hex(0xC8D0D8));
        cairo_fill(cr);
        break;
    case kGalleryThumbUp:
        badge(canvas, w, h, Colour::hex(0x9BE06A), Colour::hex(0x3F8F22));
        thumb(canvas, w, h, true, Colour::hex(0xFFFFFF));
        break;
    case kGalleryThumbDown:
        badge(canvas, w, h, Colour::hex(0xF28B82), Colour::hex(0xB3332B));
        thumb(canvas, w, h, false, Colour::hex(0xFFFFFF));
        break;
    case kGalleryReport:
        badge(canvas, w, h, Colour::hex(0xFFC06B), Colour::hex(0xE27A1E));
        canvas.text("!", "GROBOLD", h * 0.6, 0, 0, w, h, Colour::hex(0xFFFFFF));
        break;
    case kGalleryMiniThumb:
        thumb(canvas, w, h, true, Colour::hex(0x009400));
        break;
    case kGalleryTab:
        tab(canvas, spec, w, h, false);
        break;
    case kGalleryTabPressed:
        tab(canvas, spec, w, h, true);
        break;
    case kGalleryOkButton:
        canvas.roundedRect(1, 1, w - 2, h - 2, h * 0.35);
        canvas.verticalGradientFill(0, Colour::hex(0xFFFFFF), h, Colour::hex(0xD5DDE4));
        canvas.roundedRect(1, 1, w - 2, h - 2, h * 0.35);
        canvas.setColour(Colour::hex(0x7A8794));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    default:
        break;
    }
}

} // namespace resgen
