/*
 * Draws two pictures for one screen with cairo: a see-through backdrop with a glow and a bordered
 * card, and a diagonal ribbon for a corner. Both work from fixed point positions picked by device,
 * so these numbers have to move together with the screen's own layout. Shapes go down back to
 * front, and later ones cover earlier ones.
 */
#include "resources/detail/painters/UpgradePainters.h"

#include "resources/detail/painters/Canvas.h"

#include <cmath>

namespace resgen {

void paintUpgradeBackground(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device)
{
    cairo_t* cr = canvas.cr();
    const double w = size.w, h = size.h;
    // The scene shows through, dimmed.
    cairo_rectangle(cr, 0, 0, w, h);
    canvas.verticalGradientFill(0, Colour::hex(0x0B2238, 0.35), h, Colour::hex(0x0B2238, 0.7));

    // Where the screen puts the kitten, the title and the buttons.
    const bool tablet = device == Device::Tablet;
    // The shift moves the glow and the card by the same amount, so they stay aligned; on a tablet
    // the parameter is ignored. With param 44 on a phone, ky becomes 94 and the card's top 350.
    const double shift = tablet ? 0 : spec.param;
    const double kx = tablet ? 133 : 70, ky = (tablet ? 60 : 50) + shift;
    const double kw = tablet ? 276 : 180, kh = tablet ? 368 : 270;
    // On an unshifted phone this is a circle of radius 135 around (160, 185). Its alpha reaches 0
    // exactly at the radius of the arc filled below, so no hard edge shows.
    cairo_pattern_t* glow = cairo_pattern_create_radial(kx + kw / 2, ky + kh / 2, 0, kx + kw / 2, ky + kh / 2, kw * 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.8, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.8, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, kx + kw / 2, ky + kh / 2, kw * 0.75, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    const double cx = tablet ? 15 : 10, cy = (tablet ? 415 : 306) + shift;
    const double cw = w - 2 * cx, ch = tablet ? 200 : 166;
    const double radius = tablet ? 26 : 18;
    canvas.roundedRect(cx, cy, cw, ch, radius);
    canvas.verticalGradientFill(cy, Colour::hex(0x3E8FD0, 0.92), cy + ch, Colour::hex(0x1D4F86, 0.92));
    // The border needs a path of its own after the fill. The stroke straddles it, so half the line
    // width lies outside the card.
    canvas.roundedRect(cx, cy, cw, ch, radius);
    canvas.setColour(Colour::hex(0xFFFFFF, 0.8));
    cairo_set_line_width(cr, tablet ? 3 : 2);
    cairo_stroke(cr);
    // A row of stars along the card's top edge.
    for (int i = 0; i < 5; ++i) {
        // The centres run from 0.18 to 0.82 of the card's width, symmetrical about its middle,
        // where the larger star sits.
        const double sx = cx + cw * (0.18 + 0.16 * i), sy = cy;
        const double r = (tablet ? 9 : 6) * (i == 2 ? 1.4 : 1.0);
        cairo_new_path(cr);
        for (int k = 0; k < 10; ++k) {
            // Ten vertices 36 degrees apart, starting straight up because y grows downwards; even
            // ones are tips, odd ones the notches between them.
            const double a = -M_PI / 2 + k * M_PI / 5;
            const double rr = k % 2 == 0 ? r : r * 0.45;
            cairo_line_to(cr, sx + rr * std::cos(a), sy + rr * std::sin(a));
        }
        cairo_close_path(cr);
        canvas.setColour(Colour::hex(0xFFD34D));
        cairo_fill(cr);
    }
}

void paintNoAdsRibbon(Canvas& canvas, const ImageSpec&, SizePt size, Device device)
{
    cairo_t* cr = canvas.cr();
    const double w = size.w;
    // The screen's label lands on the line x + y = d across the badge's corner.
    const double d = device == Device::Tablet ? w - 56.5 : w - 30;
    const double band = device == Device::Tablet ? 44 : 34;
    // The edges cross the axes at d - 2 * half and d + 2 * half. For a band of 34, half is about
    // 12.02, so the crossings lie 48.08 apart, which is 34 measured across the diagonal.
    const double half = band / std::sqrt(2.0) / 2;
    // The inset is measured along the axes, so the edges move in by inset / sqrt(2): 4.08 on a
    // phone gives about 2.9 points.
    auto bandPath = [&](double inset) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, d - 2 * half + inset);
        cairo_line_to(cr, d - 2 * half + inset, 0);
        cairo_line_to(cr, d + 2 * half - inset, 0);
        cairo_line_to(cr, 0, d + 2 * half - inset);
        cairo_close_path(cr);
    };
    // A shadow under the band, then the band and its stitched edges.
    cairo_save(cr);
    // Cairo transforms points as they are added, so the same lambda yields the offset shadow here
    // and the unshifted band after the restore.
    cairo_translate(cr, 1.5, 2);
    bandPath(0);
    canvas.setColour(Colour::hex(0x000000, 0.3));
    cairo_fill(cr);
    cairo_restore(cr);
    bandPath(0);
    canvas.verticalGradientFill(0, Colour::hex(0xF0523A), d + 2 * half, Colour::hex(0xB8241A));
    bandPath(band * 0.12);
    canvas.setColour(Colour::hex(0xFFFFFF, 0.7));
    const double dash[] = {band * 0.12, band * 0.08};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The dash pattern belongs to the context and no save surrounds it, so it is reset here to
    // keep later strokes solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

} // namespace resgen
