/*
 * Paints the finished pictures that show the room, the kitten or a toothpaste tube, one free
 * function per kind of picture, working in points of the requested size. Where a picture has
 * variants, the row's param picks one. Kitten pictures start from restPose(0), change a few fields
 * and pass the pose to KittenPainter, either directly or through drawFace, which maps the head of
 * the phone frame onto a chosen spot. The painters share no state, and their transforms and clips
 * sit between cairo_save and cairo_restore, so later drawing is back in picture points.
 */
#include "resources/detail/painters/KittenPictures.h"

#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/KittenPainter.h"
#include "resources/detail/painters/Palette.h"
#include "resources/detail/painters/RoomPainter.h"
#include "resources/detail/painters/UiPainters.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// Every measure is a fraction of w or h around the centre (cx, cy), and angle is in radians. The
// crimp and the cap stick out past the body, so the drawing reaches from 0.56 h above the centre
// to 0.48 h below it: with h = 100 the tube is 104 points tall.
void drawTube(const Canvas& canvas, double cx, double cy, double w, double h, double angle)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // body: wide at the crimped end, narrowing to the cap
    cairo_move_to(cr, -w / 2, -h / 2);
    cairo_line_to(cr, w / 2, -h / 2);
    cairo_line_to(cr, w * 0.32, h * 0.3);
    cairo_line_to(cr, -w * 0.32, h * 0.3);
    cairo_close_path(cr);
    canvas.verticalGradientFill(-h / 2, Colour::hex(0xFFFFFF), h * 0.3, Colour::hex(0xDCEFFB));
    cairo_move_to(cr, -w / 2, -h / 2);
    cairo_line_to(cr, w / 2, -h / 2);
    cairo_line_to(cr, w * 0.32, h * 0.3);
    cairo_line_to(cr, -w * 0.32, h * 0.3);
    cairo_close_path(cr);
    canvas.setColour(palette::kInk);
    cairo_set_line_width(cr, std::max(1.0, w * 0.05));
    cairo_stroke(cr);
    canvas.fillRoundedRect(-w * 0.4, -h * 0.08, w * 0.8, h * 0.2, h * 0.05, Colour::hex(0x4FC3F7));
    canvas.fillRoundedRect(-w * 0.18, h * 0.3, w * 0.36, h * 0.18, w * 0.06, Colour::hex(0x3C8CC4));
    canvas.fillRoundedRect(-w * 0.5, -h * 0.56, w, h * 0.08, h * 0.02, Colour::hex(0xB0BEC5));
    cairo_restore(cr);
}

// The kitten's head and shoulders centred at (cx, cy), `size` points across.
void drawFace(const Canvas& canvas, double cx, double cy, double size, const KittenPose& pose)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // 230 frame points shrink or grow to `size`, so a size of 115 draws the rig at half scale.
    // Cairo applies the last transform first: the frame point 10 above the head's centre moves to
    // the origin, is scaled, and then lands on (cx, cy).
    double k = size / 230;
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -KittenPainter::kHeadX, -(KittenPainter::kHeadY - 10));
    KittenPainter::paint(canvas, pose);
    cairo_restore(cr);
}

} // namespace

void paintRoomPicture(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    // The larger ratio makes the room cover the picture on both axes. The surplus width is cut
    // equally on both sides, the surplus height only at the bottom. For 256 x 512, k is 1 and left
    // is 32, so the room is painted from x = 32 to 288; when the width decides, left is 0.
    double k = std::max(size.w / 320, size.h / 512);
    double left = -(size.w / k - 320) / 2;
    cairo_save(cr);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -left, 0);
    RoomPainter::paint(canvas, left, 320 - left);
    cairo_restore(cr);
    if (spec.param == 1) { // the gallery: dimmed, so the puzzle pictures stand out
        cairo_rectangle(cr, 0, 0, size.w, size.h);
        canvas.setColour(Colour::hex(0x1E2A38, 0.45));
        cairo_fill(cr);
    }
}

void paintStartupFigure(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    // the kitten fills the figure: x 30..310, y 96..470 of the phone frame
    double k = std::min(size.w / 290, size.h / 380);
    cairo_save(cr);
    cairo_translate(cr, size.w / 2, size.h / 2);
    cairo_scale(cr, k, k);
    // (170, 283) is the middle of the kitten's box given above, so it lands on the picture's
    // centre. Dividing by 290 and 380 instead of the box's 280 and 374 leaves a small margin.
    cairo_translate(cr, -170, -283);
    KittenPose pose = restPose(0);
    pose.happy = spec.param == 1 ? 1 : 0;
    KittenPainter::paint(canvas, pose);
    cairo_restore(cr);
    if (spec.param != 0)
        return;
    // Figure 1 is the same kitten as a pale outline drawing, which figure 2 fills up over.
    cairo_surface_t* s = canvas.surface();
    // Pending drawing must reach the surface's memory before the pixels are read or changed
    // directly.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < canvas.pixelHeight(); ++y) {
        // Rows are found by the stride in bytes, since it may be larger than four bytes times the
        // width.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.pixelWidth(); ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            if (a == 0)
                continue;
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Colours are premultiplied by alpha, so the threshold and the new values are taken
            // relative to a, which treats soft edges like solid areas. Opaque white has lum 255,
            // above the limit of 114, and becomes 224, 224, 244. An ink of 90, 58, 34 has lum 64
            // and becomes 64, 64, 84. No channel may exceed a.
            unsigned lum = (r * 30 + g * 59 + b * 11) / 100;
            // dark outlines stay, fills become a pale blue-grey
            unsigned v = lum < a * 45 / 100 ? lum : a * 88 / 100;
            unsigned bb = std::min(a, v + a * 8 / 100);
            row[x] = (a << 24) | (v << 16) | (v << 8) | bb;
        }
    }
    // Cairo must be told that the pixels changed behind its back, or it may go on using what it
    // had cached.
    cairo_surface_mark_dirty(s);
}

void paintKittenFace(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    double s = std::min(size.w, size.h);
    // The microphone popup's face (0) sits at the top left of its bubble, whose border runs a
    // little above the picture's bottom edge: its disk stays clear of it, on a clear ground.
    const double disk = spec.param == 0 ? s / 2 - 8 : s / 2 - 1;
    if (spec.param == 1) {
        canvas.fillRoundedRect(0, 0, size.w, size.h, s * 0.22, Colour::hex(0x8FD3F5));
    } else {
        cairo_rectangle(cr, 0, 0, size.w, size.h);
        // JPEG has no alpha channel, so the corners outside the disk need an opaque colour there.
        canvas.setColour(spec.format == ImageFormat::Jpeg ? Colour::hex(0xFFFFFF) : Colour::hex(0xFFFFFF, 0));
        cairo_fill(cr);
        cairo_arc(cr, size.w / 2, size.h / 2, disk, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0xC9E8DE));
        cairo_fill(cr);
    }
    KittenPose pose = restPose(0);
    pose.happy = spec.param == 2 ? 0 : 1;
    pose.smile = spec.param == 2 ? 0 : 0.4;
    // The save covers the clip as well as the transforms; the restore below lifts both, so the
    // padlock can reach past the disk's edge.
    cairo_save(cr);
    if (spec.param != 1) {
        cairo_arc(cr, size.w / 2, size.h / 2, disk, 0, 2 * M_PI);
        cairo_clip(cr);
    }
    // The face follows the disk's size, not the picture's: with s = 100, param 0 has a disk radius
    // of 42 and a face of 86, param 2 has 49 and 100.
    const double face = spec.param == 1 ? s : 2 * disk + 2;
    drawFace(canvas, size.w / 2, size.h / 2 + face * 0.08, face * 1.05, pose);
    cairo_restore(cr);
    if (spec.param == 2) { // a padlock: grown-ups only
        double lx = size.w * 0.74, ly = size.h * 0.72, l = s * 0.3;
        // With y pointing down, the arc from pi to 2 pi is the upper half circle. Its ends rest on
        // the top edge of the lock's body, which is drawn afterwards.
        cairo_arc(cr, lx, ly - l * 0.35, l * 0.32, M_PI, 2 * M_PI);
        canvas.setColour(Colour::hex(0x546E7A));
        cairo_set_line_width(cr, l * 0.14);
        cairo_stroke(cr);
        canvas.fillRoundedRect(lx - l / 2, ly - l * 0.35, l, l * 0.8, l * 0.12, Colour::hex(0xF7C948));
        cairo_arc(cr, lx, ly + l * 0.05, l * 0.1, 0, 2 * M_PI);
        canvas.setColour(palette::kInk);
        cairo_fill(cr);
    }
}

void paintToothpaste(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    double s = std::min(size.w, size.h);
    if (spec.param == 1) { // store button: a tube on a round plate with a plus
        cairo_arc(canvas.cr(), size.w / 2, size.h / 2, s / 2 - 1, 0, 2 * M_PI);
        canvas.verticalGradientFill(0, Colour::hex(0xFFE08A), size.h, Colour::hex(0xF2A93B));
        drawTube(canvas, size.w * 0.46, size.h * 0.5, s * 0.42, s * 0.62, -0.5);
        cairo_arc(canvas.cr(), size.w * 0.76, size.h * 0.26, s * 0.17, 0, 2 * M_PI);
        canvas.setColour(Colour::hex(0x4E9E2C));
        cairo_fill(canvas.cr());
        drawSymbol(canvas, kSymbolText, size.w * 0.76, size.h * 0.26, s * 0.3, "+");
        return;
    }
    if (spec.param == 2) { // child-mode picture: the kitten peeking at a tube
        KittenPose pose = restPose(0);
        // The pupils turn to the screen's right, where the tube is drawn next, in front of the
        // kitten.
        pose.lookX = 1;
        drawFace(canvas, size.w * 0.4, size.h * 0.5, s * 0.9, pose);
        drawTube(canvas, size.w * 0.78, size.h * 0.62, s * 0.3, s * 0.45, 0.4);
        return;
    }
    drawTube(canvas, size.w / 2, size.h / 2 - s * 0.02, size.w * 0.62, size.h * 0.84, 0);
}

} // namespace resgen

namespace resgen {

void paintHouseBanner(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, size.w, size.h);
    canvas.verticalGradientFill(0, Colour::hex(0xFFE08A), size.h, Colour::hex(0xF7A440));
    // Positions and sizes are multiples of the height, so the kitten and the watch keep their
    // shape in a banner of any width.
    const double s = size.h;
    cairo_arc(cr, s * 0.62, s / 2, s * 0.44, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_fill(cr);
    KittenPose pose = restPose(0);
    pose.happy = 1;
    pose.smile = 0.6;
    cairo_save(cr);
    // The disk's path is set again because cairo_fill has consumed it; the clip then keeps the
    // shoulders inside the disk.
    cairo_arc(cr, s * 0.62, s / 2, s * 0.44, 0, 2 * M_PI);
    cairo_clip(cr);
    drawFace(canvas, s * 0.62, s * 0.55, s * 0.95, pose);
    cairo_restore(cr);
    // A tap on the banner starts the timed brushing: a stopwatch beside the kitten says so.
    const double watchX = s * 1.4, watchR = s * 0.36;
    cairo_arc(cr, watchX, s / 2, watchR, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0x3C8CC4));
    cairo_fill_preserve(cr);
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    drawSymbol(canvas, kSymbolStopwatch, watchX, s / 2, watchR * 1.2, {});
    const Colour white = Colour::hex(0xFFFFFF);
    const Colour outline = Colour::hex(0xB5561B);
    // The text gets the width left beside the pictures: 217.5 points from x = 95 in a 320 x 50
    // banner. The banner must be wider than 2.05 times its height, or textW is not positive.
    const double textX = s * 1.9, textW = size.w - textX - s * 0.15;
    // The caption is the title and, after a line break, the hint below it (each language's own).
    const auto lineBreak = spec.text.find('\n');
    // Without a line break, find gives npos, so the title takes the whole text and the hint stays
    // empty.
    const std::string_view title = spec.text.substr(0, lineBreak);
    const std::string_view hint =
        lineBreak == std::string_view::npos ? std::string_view{} : spec.text.substr(lineBreak + 1);
    canvas.text(title, "Georgia-Bold", s * 0.42, textX, s * 0.06, textW, s * 0.5, white, Align::Left,
                &outline, s * 0.05);
    canvas.text(hint, "Helvetica", s * 0.26, textX, s * 0.58, textW, s * 0.34, Colour::hex(0x7A3A10),
                Align::Left);
}

} // namespace resgen
