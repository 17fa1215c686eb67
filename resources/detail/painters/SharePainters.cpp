/*
 * Draws the pictures of the share screen with cairo, sizing most shapes as fractions of the
 * picture. Each painter lays down a shape, fills it with a vertical gradient, then lays the same
 * outline again where a rim is wanted, because filling uses up the path. The badge and the plate
 * both take their colour from one table indexed by spec.param, so a destination looks the same in
 * both places. The panel and the text box also look at the device, for heavier lines and rounder
 * corners on tablets.
 */
#include "resources/detail/painters/SharePainters.h"

#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/Palette.h"
#include "resources/detail/painters/UiPainters.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// One destination's look. The row's position is its param, so new rows belong at the end, and a
// param must stay within 0 to 7 because it is used directly as an index.
struct Badge {
    Colour fill;
    int symbol; // kSymbolText: the row's text
};

// 0 photos, 1 mail, 2 social, 3 short posts, 4 video site, 5 second social, 6 microblog, 7 play
constexpr Badge kShareBadges[] = {
    {Colour::hex(0x5BBF6A), kSymbolCamera}, {Colour::hex(0xF29B38), kSymbolText},
    {Colour::hex(0x6C7BB8), kSymbolText},   {Colour::hex(0x3FB3C8), kSymbolText},
    {Colour::hex(0xD8625C), kSymbolText},   {Colour::hex(0x4A86C8), kSymbolText},
    {Colour::hex(0xE0A030), kSymbolText},   {Colour::hex(0x8A63D2), kSymbolPlay},
};

} // namespace

void paintSharePanel(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device)
{
    cairo_t* cr = canvas.cr();
    const bool tablet = device == Device::Tablet;
    // The 568 picture is the 480 panel with 44 points of clear space above and below.
    const double margin = spec.param == 1 ? 44 : 0;
    const double side = tablet ? 10 : 6;
    // With param 1 on a phone, top is 44 + 18 = 62 and bottom 44 + 6 = 50, so a picture 568 high
    // leaves 568 - 112 = 456 for the panel. That equals 480 - 18 - 6, which keeps both phone
    // panels the same height.
    const double top = margin + (tablet ? 30 : 18);
    const double bottom = margin + (tablet ? 10 : 6);
    const double w = size.w - 2 * side, h = size.h - top - bottom;
    const double radius = tablet ? 36 : 18;
    canvas.roundedRect(side, top, w, h, radius);
    canvas.verticalGradientFill(top, Colour::hex(0x8FD3F5), top + h, Colour::hex(0x3F8FC8));
    // A lighter band across the top, where the titles sit.
    canvas.roundedRect(side + 4, top + 4, w - 8, h * 0.22, radius - 4);
    // The white reaches zero alpha at top + h * 0.22, 4 points above the band's own lower edge, so
    // the band fades out instead of ending in a line.
    canvas.verticalGradientFill(top, Colour::hex(0xFFFFFF, 0.35), top + h * 0.22, Colour::hex(0xFFFFFF, 0.0));
    // Paw prints scattered along the lower edge.
    for (int i = 0; i < 6; ++i) {
        // Columns run from 0.12 to 0.87 of the panel's width, and every second print is raised by
        // 8 or 14 points to break the row.
        const double x = side + w * (0.12 + 0.15 * i), y = top + h - (tablet ? 30 : 16) - (i % 2) * (tablet ? 14 : 8);
        cairo_arc(cr, x, y, tablet ? 7 : 4, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0xFFFFFF, 0.18));
        cairo_fill(cr);
    }
    // The border comes last so that it lies over the band and the prints.
    canvas.roundedRect(side, top, w, h, radius);
    canvas.setColour(Colour::hex(0x1F5E8C));
    cairo_set_line_width(cr, tablet ? 4 : 2.5);
    cairo_stroke(cr);
}

void paintShareShade(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    canvas.roundedRect(0, 0, size.w, size.h, std::min(size.w, size.h) * 0.12);
    canvas.verticalGradientFill(0, Colour::hex(0x0B2A44, 0.45), size.h, Colour::hex(0x0B2A44, 0.0));
}

void paintShareButton(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const double w = size.w, h = size.h, r = h * 0.3;
    canvas.roundedRect(1, 1, w - 2, h - 2, r);
    canvas.verticalGradientFill(0, Colour::hex(0xFFFFFF), h, Colour::hex(0xD6E2EA));
    canvas.roundedRect(1, 1, w - 2, h - 2, r);
    canvas.setColour(Colour::hex(0x7C93A6));
    cairo_set_line_width(cr, std::max(1.0, h * 0.03));
    cairo_stroke(cr);
    canvas.roundedRect(w * 0.03, h * 0.1, w * 0.94, h * 0.35, r * 0.8);
    canvas.setColour(Colour::hex(0xFFFFFF, 0.5));
    cairo_fill(cr);
}

void paintShareBadge(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    // Rows with a real symbol (0 and 7) ignore spec.text, since drawSymbol reads the text for
    // kSymbolText alone.
    const Badge& badge = kShareBadges[spec.param];
    const double s = std::min(size.w, size.h);
    canvas.roundedRect(1, 1, size.w - 2, size.h - 2, s * 0.25);
    canvas.verticalGradientFill(0, badge.fill.mix(Colour::hex(0xFFFFFF), 0.3), size.h, badge.fill.scaled(0.85));
    if (badge.symbol == kSymbolText)
        canvas.text(spec.text, "GROBOLD", s * 0.5, 0, 0, size.w, size.h, Colour::hex(0xFFFFFF));
    else
        drawSymbol(canvas, badge.symbol, size.w / 2, size.h / 2, s * 0.6, spec.text);
}

void paintSharePlate(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    // Just the row's fill is used here. The plate writes spec.text for every destination,
    // including those whose badge shows a symbol.
    const Badge& badge = kShareBadges[spec.param];
    cairo_t* cr = canvas.cr();
    const double w = size.w, h = size.h;
    canvas.roundedRect(2, 2, w - 4, h - 4, h * 0.3);
    canvas.verticalGradientFill(0, badge.fill.mix(Colour::hex(0xFFFFFF), 0.3), h, badge.fill.scaled(0.85));
    canvas.roundedRect(2, 2, w - 4, h - 4, h * 0.3);
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_set_line_width(cr, std::max(1.5, h * 0.05));
    cairo_stroke(cr);
    // The caption keeps h * 0.3 free at each end, the same length as the corner radius. On a plate
    // of 200 by 40 its box runs from x = 12 to 188.
    canvas.text(spec.text, "GROBOLD", h * 0.45, h * 0.3, 0, w - h * 0.6, h, Colour::hex(0xFFFFFF), Align::Centre,
                &palette::kInk, h * 0.04);
}

void paintShareTextBox(Canvas& canvas, const ImageSpec&, SizePt size, Device device)
{
    cairo_t* cr = canvas.cr();
    const double w = size.w, h = size.h, r = device == Device::Tablet ? 10 : 6;
    canvas.roundedRect(1, 1, w - 2, h - 2, r);
    canvas.verticalGradientFill(0, Colour::hex(0x0B2A44, 0.75), h, Colour::hex(0x123B5E, 0.6));
    canvas.roundedRect(1, 1, w - 2, h - 2, r);
    canvas.setColour(Colour::hex(0xFFFFFF, 0.7));
    cairo_set_line_width(cr, device == Device::Tablet ? 2 : 1.5);
    cairo_stroke(cr);
}

} // namespace resgen
