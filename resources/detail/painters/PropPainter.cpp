/*
 * Draws the props and effects around the kitten in three passes, each driven only by the pose's
 * numbers, so equal poses give equal pictures. paintInMouth works in coordinates whose origin is
 * the head's centre, while paintOnFur and paintAround use frame coordinates and take the head's
 * position as arguments. Amounts near 0 skip their prop altogether. Within a pass, later shapes
 * cover earlier ones, so the order of the blocks decides what lies in front.
 */
#include "resources/detail/painters/PropPainter.h"

#include "resources/detail/painters/Palette.h"

#include <cmath>

namespace resgen {

namespace {

constexpr double kMouthLocalY = 40; // the mouth's centre below the head's centre

void drop(const Canvas& canvas, double x, double y, double r, Colour c)
{
    cairo_t* cr = canvas.cr();
    cairo_move_to(cr, x, y - r * 2.2);
    cairo_curve_to(cr, x + r * 0.3, y - r, x + r, y - r * 0.4, x + r, y);
    cairo_arc(cr, x, y, r, 0, M_PI);
    cairo_curve_to(cr, x - r, y - r * 0.4, x - r * 0.3, y - r, x, y - r * 2.2);
    canvas.setColour(c);
    cairo_fill_preserve(cr);
    canvas.setColour(palette::kWaterDeep.withAlpha(c.a));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The eight corners alternate between r and 0.35 r, which gives four points; `turn` counts full
// turns, so a quarter turn looks the same as none.
void star(const Canvas& canvas, double x, double y, double r, double turn)
{
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < 8; ++i) {
        double a = turn * 2 * M_PI + i * M_PI / 4, rr = i % 2 ? r * 0.35 : r;
        double px = x + std::cos(a) * rr, py = y + std::sin(a) * rr;
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    canvas.setColour(Colour::hex(0xFFF59D));
    cairo_fill_preserve(cr);
    canvas.setColour(Colour::hex(0xFFB300));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// Fixed scatter directions for flying bits (no randomness: every run draws the same).
constexpr double kScatter[][2] = {{-1.0, -0.3}, {1.0, -0.4}, {-0.8, 0.5}, {0.9, 0.4}, {-0.4, -1.0},
                                  {0.5, -0.9}, {-1.1, 0.1}, {1.1, 0.0}, {0.2, -1.1}, {-0.6, 0.9}};

} // namespace

void PropPainter::paintInMouth(const Canvas& canvas, const KittenPose& p)
{
    cairo_t* cr = canvas.cr();
    if (p.foam > 0.01) {
        canvas.setColour(palette::kFoam.withAlpha(0.95));
        // The nine blobs lie on an oval around the mouth, with radii cycling through 3, 5 and 7.
        // Offsets and radii both scale with foam, so the foam swells out of the mouth's centre.
        for (int i = 0; i < 9; ++i) {
            double a = i * 0.7;
            double r = (3 + (i % 3) * 2) * p.foam;
            cairo_arc(cr, std::cos(a) * 22 * p.foam, kMouthLocalY - 6 + std::sin(a) * 9 * p.foam + 6, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    if (p.brush > 0.01) {
        // The brush slides in from the right: at 0.5 it is still 70 points off, at 1 it sits at
        // its offset from the mouth.
        double slide = (1 - p.brush) * 140;
        double hx = p.brushX + slide, hy = kMouthLocalY + p.brushY;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // handle: from the head out to the screen's right, where the paw holds it
        cairo_move_to(cr, hx + 10, hy);
        cairo_line_to(cr, hx + 62, hy + 30);
        // The handle is stroked twice along the same line, 12 wide in ink and then 8 wide in
        // colour, which leaves a 2 point outline on each side.
        canvas.setColour(palette::kInk);
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        cairo_move_to(cr, hx + 10, hy);
        cairo_line_to(cr, hx + 62, hy + 30);
        canvas.setColour(palette::kBrushHandle);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        canvas.fillRoundedRect(hx - 14, hy - 6, 28, 12, 4, palette::kBrushHead);
        canvas.fillRoundedRect(hx - 12, hy - 14, 24, 9, 2, Colour::hex(0xFFFFFF));
        canvas.roundedRect(hx - 14, hy - 14, 28, 20, 4);
        canvas.setColour(palette::kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Nothing is drawn at either end of the range, so a pose may rest at 0 or at 1 once the spit
    // has flown. In between it moves left evenly and falls faster and faster: t = 0.5 puts the
    // first blob at (-65, 65) from the head's centre.
    if (p.spit > 0.01 && p.spit < 0.99) {
        double t = p.spit;
        double x = -20 - 90 * t, y = kMouthLocalY + 10 + 60 * t * t;
        canvas.setColour(palette::kFoam.withAlpha(0.9));
        for (int i = 0; i < 5; ++i) {
            cairo_arc(cr, x + i * 7 * (1 - t), y - i * 3, 6 - i * 0.8, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    if (p.sparkle > 0.01) {
        for (int i = 0; i < 4; ++i) {
            // The sparkles sit a quarter turn apart on an oval around the mouth, and a phase of 1
            // carries each of them to the next one's place.
            double a = i * M_PI / 2 + p.sparklePhase * M_PI / 2;
            star(canvas, std::cos(a) * 34, kMouthLocalY + std::sin(a) * 16, 8 * p.sparkle * (i % 2 ? 0.7 : 1),
                 p.sparklePhase + i * 0.1);
        }
    }
}

void PropPainter::paintOnFur(const Canvas& canvas, const KittenPose& p, double headX, double headY)
{
    if (p.drips < 0.01)
        return;
    Colour water = palette::kWater.withAlpha(0.85 * p.drips);
    // drips hang where soaked fur points down: chin, ear tips, the body's sides
    drop(canvas, headX - 4, headY + 80, 4, water);
    // The first three drips move with the head; the last three have fixed places on the body.
    drop(canvas, headX + 46, headY + 66, 3.5, water);
    drop(canvas, headX - 60, headY + 56, 3.5, water);
    drop(canvas, 92, 392, 4, water);
    drop(canvas, 226, 380, 4, water);
    drop(canvas, 160, 462, 3.5, water);
}

void PropPainter::paintAround(const Canvas& canvas, const KittenPose& p, double headX, double headY)
{
    cairo_t* cr = canvas.cr();
    if (p.shower > 0.01) {
        double y = -70 + 140 * p.shower; // the head's centre: 70 when in place
        if (p.water > 0.01) {
            // streams: dashes that move one dash period per loop, so the loop's end joins its start
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            double dashes[] = {10, 8};
            // The dash pattern is 18 points long and a full turn of flow shifts it by 36, two
            // whole patterns, so flow 0 and 1 look alike. The negative offset makes the dashes run
            // down the stream.
            cairo_set_dash(cr, dashes, 2, -p.flow * 18 * 2);
            canvas.setColour(palette::kWater.withAlpha(0.85 * p.water));
            cairo_set_line_width(cr, 3);
            for (int i = -3; i <= 3; ++i) {
                // The seven streams fan out: the outermost on the right starts at x = 179 and ends
                // at 206. They form one path, stroked once.
                double x0 = 158 + i * 7;
                cairo_move_to(cr, x0, y + 12);
                cairo_line_to(cr, x0 + i * 9, y + 12 + 90 * p.water);
            }
            cairo_stroke(cr);
            // Without this reset the outlines of the splashes and of the shower head would be
            // dashed too.
            cairo_set_dash(cr, nullptr, 0, 0);
            // splashes bouncing off the head
            for (int i = 0; i < 8; ++i) {
                // Each splash is an eighth of a turn behind the next, and fmod starts it again
                // after a full turn. It needs flow to be 0 or more, as fmod keeps the sign. The
                // height term 60 phase² - 20 phase lifts the drop slightly at first, then lets it
                // fall.
                double phase = std::fmod(p.flow + i / 8.0, 1.0);
                double side = i % 2 ? 1 : -1;
                double x = headX + side * (40 + 50 * phase + i * 3), yy = headY - 70 + 60 * phase * phase - 20 * phase;
                drop(canvas, x, yy, 3.2, palette::kWater.withAlpha(0.8 * p.water * (1 - phase * 0.6)));
            }
        }
        // pipe and head
        canvas.fillRoundedRect(154, -10, 8, y - 4, 3, Colour::hex(0x90A4AE));
        cairo_arc(cr, 158, y + 8, 34, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        canvas.verticalGradientFill(y - 26, Colour::hex(0xECEFF1), y + 8, Colour::hex(0xB0BEC5));
        cairo_arc(cr, 158, y + 8, 34, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        canvas.setColour(Colour::hex(0x546E7A));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        canvas.fillRoundedRect(122, y + 6, 72, 8, 4, Colour::hex(0x78909C));
    }
    if (p.dryer > 0.01) {
        // At 0 the nozzle's tip is at x = 336, just beyond the frame's right edge of 320; at 1 it
        // has come in to 241.
        double x = 360 - 95 * p.dryer, y = 338;
        if (p.air > 0.01) {
            canvas.setColour(Colour::hex(0xE1D5F5, 0.9 * p.air));
            cairo_set_line_width(cr, 3);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int line = -1; line <= 1; ++line) {
                for (int k = 0; k < 32; ++k) {
                    double u = k / 31.0;
                    double lx = x - 22 - 50 * u;
                    // Two waves fit on the 50 points of each line. Growing flow moves them away
                    // from the nozzle, and a full turn brings back the same picture. Adding `line`
                    // keeps the three lines out of step.
                    double ly = y + line * 12 + std::sin(2 * M_PI * (u * 2 - p.flow) + line) * 4;
                    if (k == 0)
                        cairo_move_to(cr, lx, ly);
                    else
                        cairo_line_to(cr, lx, ly);
                }
                cairo_stroke(cr);
            }
        }
        // body, nozzle, handle
        canvas.fillRoundedRect(x + 10, y + 10, 16, 52, 6, palette::kDryer.scaled(0.8));
        canvas.fillRoundedRect(x - 24, y - 14, 36, 28, 6, palette::kDryer.scaled(0.9));
        cairo_arc(cr, x + 26, y, 26, 0, 2 * M_PI);
        canvas.setColour(palette::kDryer);
        cairo_fill_preserve(cr);
        canvas.setColour(palette::kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, x + 26, y, 12, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0xE1D5F5));
        cairo_fill(cr);
    }
    if (p.drops > 0.01 && p.drops < 0.99) {
        // The ten drops use the ten rows of kScatter, as the fluff below does, so both counts must
        // match the table. They fly out from a point 40 below the head's centre: at 0.5 the reach
        // is 110 points and the alpha 0.585.
        for (int i = 0; i < 10; ++i) {
            double r = 70 + 80 * p.drops;
            double x = headX + kScatter[i][0] * r, y = headY + 40 + kScatter[i][1] * r;
            drop(canvas, x, y, 4, palette::kWater.withAlpha(0.9 * (1 - p.drops * 0.7)));
        }
    }
    if (p.fluffBits > 0.01 && p.fluffBits < 0.99) {
        for (int i = 0; i < 10; ++i) {
            double r = 70 + 80 * p.fluffBits;
            // Fluff takes the same directions as the drops but drifts up to 20 points higher on
            // its way, as it is light.
            double x = headX + kScatter[i][0] * r, y = headY + 40 + kScatter[i][1] * r - 20 * p.fluffBits;
            for (int k = 0; k < 3; ++k) {
                cairo_arc(cr, x + k * 4 - 4, y + (k % 2) * 3, 5, 0, 2 * M_PI);
                canvas.setColour(palette::kFurFluffy.withAlpha(1 - p.fluffBits * 0.6));
                cairo_fill(cr);
            }
        }
    }
    if (p.endCard > 0.01) {
        // The card comes last so that it covers the shower and the flying bits. Plate and texts
        // share x = 40 and a width of 240, which centres them in the frame.
        canvas.fillRoundedRect(40, 50, 240, 90, 24, Colour::hex(0xFFF8EC, 0.95 * p.endCard));
        Colour outline = Colour::hex(0xD9772A);
        canvas.text("Tuftin", "GROBOLD", 44, 40, 56, 240, 56, Colour::hex(0xF59E3B), Align::Centre, &outline, 3);
        canvas.text("thanks for watching!", "GROBOLD", 16, 40, 106, 240, 26, palette::kInk);
    }
}

} // namespace resgen
