#include "resources/detail/painters/PaperPainters.h"

#include <cmath>
#include <string>

namespace resgen {

namespace {

Colour hue(double h, double s, double v) {
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

} // namespace

void paintToiletPaper(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    // The hue walks the circle in steps that keep neighbouring indexes far apart.
    const int index = spec.param;
    const Colour base = hue(std::fmod(index * 137.5, 360.0), 0.55, 0.95);
    canvas.clear(base);
    cairo_t* cr = canvas.cr();
    // Six staggered rows of dots divide the height, so the picture tiles vertically and a scroll
    // by half its height still shows.
    const Colour dot = base.scaled(0.75);
    const double step = size.h / 6;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column) {
            canvas.ellipse(step * (column + (row % 2 ? 1.0 : 0.5)), step * (row + 0.5), step * 0.2, step * 0.2);
            canvas.setColour(dot);
            cairo_fill(cr);
        }
    const Colour ink = base.scaled(0.35);
    canvas.text(std::to_string(index), "GROBOLD", size.h * 0.3, 0, size.h * 0.3, size.w, size.h * 0.4, ink);
}

void paintCardboardRing(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    canvas.clear(Colour::hex(0xf4efe6));
    const double cx = size.w / 2, cy = size.h / 2;
    canvas.ellipse(cx, cy, size.w * 0.26, size.h * 0.26);
    canvas.setColour(Colour::hex(0xb98a55));
    cairo_fill(canvas.cr());
    canvas.ellipse(cx, cy, size.w * 0.2, size.h * 0.2);
    canvas.setColour(Colour::hex(0x6b4a2a));
    cairo_fill(canvas.cr());
}

} // namespace resgen
