/*
 * Draws the pictures that show the way to the notification settings, one step per call.
 * paintNotificationStep uses spec.param to choose the home screen or a list page, and fills the
 * list pages through rows. ring marks the spot to tap and is shared by both kinds of page. The
 * device only changes the row height and, for step 2, splits the page into two panes.
 */
#include "resources/detail/painters/UiPainters.h"

#include "resources/detail/painters/Canvas.h"

#include <cmath>
#include <string>

namespace resgen {

namespace {

constexpr Colour kPage = Colour::hex(0xF2F4F7);
constexpr Colour kRow = Colour::hex(0xFFFFFF);
constexpr Colour kInk = Colour::hex(0x26323A);
constexpr Colour kMark = Colour::hex(0xE0302A);

// A red ring around the place to tap.
void ring(const Canvas& canvas, double x, double y, double w, double h)
{
    // A radius of half the height gives a wide row capsule ends and turns a square box into a
    // circle.
    canvas.roundedRect(x, y, w, h, h / 2);
    canvas.setColour(kMark);
    cairo_set_line_width(canvas.cr(), 3);
    cairo_stroke(canvas.cr());
}

// A list of rows; the marked one gets the ring, `switches` draws on switches instead of arrows.
void rows(const Canvas& canvas, double x, double y, double w, double rowH, const std::string* names, int count,
          int marked, bool switches)
{
    // names must hold at least count entries. A marked value of -1 matches no row, so no ring is
    // drawn.
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < count; ++i) {
        const double top = y + i * rowH;
        canvas.fillRoundedRect(x + 6, top + 2, w - 12, rowH - 4, 6, kRow);
        canvas.text(names[i], "Helvetica", rowH * 0.4, x + 18, top, w * 0.6, rowH, kInk, Align::Left);
        if (switches) {
            // With 40-point rows the switch is 22.4 high and its knob has radius 9.6, which leaves
            // a rim of 1.6. The knob sits at the right end, the "on" side.
            canvas.fillRoundedRect(x + w - 64, top + rowH * 0.22, 48, rowH * 0.56, rowH * 0.28, Colour::hex(0x3DBE5C));
            cairo_arc(cr, x + w - 16 - rowH * 0.28, top + rowH / 2, rowH * 0.24, 0, 2 * M_PI);
            canvas.setColour(kRow);
            cairo_fill(cr);
        } else {
            cairo_move_to(cr, x + w - 26, top + rowH * 0.38);
            cairo_line_to(cr, x + w - 20, top + rowH / 2);
            cairo_line_to(cr, x + w - 26, top + rowH * 0.62);
            canvas.setColour(Colour::hex(0xB8BEC6));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        // The ring's stroke reaches 1.5 below the row and the next card starts 2 below, so drawing
        // that card doesn't cut it.
        if (i == marked)
            ring(canvas, x + 3, top, w - 6, rowH);
    }
}

// The first screen: a grid of rounded app tiles, the gear tile marked.
void homeScreen(const Canvas& canvas, double w, double h)
{
    canvas.clear(Colour::hex(0x2F6F8F));
    const int columns = 4;
    const double cell = w / columns, tile = cell * 0.62;
    for (int i = 0; i < 8; ++i) {
        // Tile 5 lands in column 1 of the second line, centred 1.5 cells from the left and at 0.72
        // of the height.
        const double cx = cell * (i % columns + 0.5), cy = h * 0.3 + (i / columns) * h * 0.42;
        const bool settings = i == 5;
        canvas.fillRoundedRect(cx - tile / 2, cy - tile / 2, tile, tile, tile * 0.22,
                               settings ? Colour::hex(0x8E959E) : Colour::hex(0xDCE6EC, 0.85));
        if (settings) {
            drawSymbol(canvas, kSymbolWheel, cx, cy, tile * 0.7, {});
            ring(canvas, cx - tile * 0.68, cy - tile * 0.68, tile * 1.36, tile * 1.36);
        }
        canvas.text(settings ? "Settings" : "", "Helvetica", tile * 0.2, cx - cell / 2, cy + tile * 0.5, cell,
                    tile * 0.3, Colour::hex(0xFFFFFF), Align::Centre);
    }
}

} // namespace

void paintNotificationStep(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device)
{
    const double w = size.w, h = size.h;
    if (spec.param == 1) {
        homeScreen(canvas, w, h);
        return;
    }
    canvas.clear(kPage);
    const bool tablet = device == Device::Tablet;
    // Four rows from y = 10 end at 170 on the phone and 234 on the tablet; a shorter picture cuts
    // them off.
    const double rowH = tablet ? 56 : 40;
    static const std::string kSettings[] = {"General", "Notifications", "Sounds", "Privacy"};
    static const std::string kApps[] = {"Calendar", "Tuftin", "Messages", "Weather"};
    static const std::string kSwitches[] = {"Allow Notifications", "Sounds", "Badges", "Banners"};
    switch (spec.param) {
    case 2:
        if (tablet) { // the two-pane page: the list on the left, the apps on the right
            rows(canvas, 0, 10, w * 0.4, rowH, kSettings, 4, 1, false);
            rows(canvas, w * 0.4, 10, w * 0.6, rowH, kApps, 4, 1, false);
        } else {
            rows(canvas, 0, 10, w, rowH, kSettings, 4, 1, false);
        }
        break;
    case 3:
        rows(canvas, 0, 10, w, rowH, kApps, 4, 1, false);
        break;
    // Any step other than 1 to 3 ends up on the switches page.
    default:
        rows(canvas, 0, 10, w, rowH, kSwitches, 4, -1, true);
        break;
    }
}

} // namespace resgen
