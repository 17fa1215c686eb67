/*
 * Paints the whole kitten from a KittenPose, which the code here only reads. KittenPainter::paint
 * turns the pose into fur colours and nested transforms, then draws from back to front: tail,
 * body, feet, head, arms. The part painters work in the local space their caller has set up, and
 * their order decides what hides what. PropPainter is called at three points, so that props follow
 * the head, the body or neither.
 */
#include "resources/detail/painters/KittenPainter.h"

#include "resources/detail/painters/Palette.h"
#include "resources/detail/painters/PropPainter.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

constexpr double kRad = M_PI / 180;
constexpr double kOutline = 3.0;

// The fur look, worked out once per picture and passed to the part painters. wet and fluff act as
// blend weights, with 0 for none and 1 for full.
struct Fur {
    Colour coat;
    Colour light; // muzzle, chest, tips
    double wet;
    double fluff;
};

// Fluff is mixed in after wet, so at fluff 1 the coat is the fluffy colour however wet the pose
// is. The light fur reacts to wet only.
Fur furOf(const KittenPose& p)
{
    Colour coat = palette::kFurDry.mix(palette::kFurWet, p.wet).mix(palette::kFurFluffy, p.fluff);
    Colour light = palette::kCream.mix(Colour::hex(0xD9C2A5), p.wet);
    return {coat, light, p.wet, p.fluff};
}

// A closed outline around (0, 0): an ellipse whose radius the fur shapes (flattened when wet,
// scalloped and puffed when fluffy), with a cheek pull to one side.
void furOutline(cairo_t* cr, double rx, double ry, const Fur& fur, double cheek, double pear, int scallops)
{
    // 144 steps of 2.5 degrees, short enough for the straight pieces to look curved.
    const int n = 144;
    for (int i = 0; i <= n; ++i) {
        double t = 2 * M_PI * i / n;
        double c = std::cos(t), s = std::sin(t);
        // At fluff 1 the radius swings between 1.07 and 1.105 times its plain size. scallops is a
        // whole number, so the bumps meet where the outline closes.
        double puff = 1 + 0.07 * fur.fluff + fur.fluff * 0.035 * (0.5 + 0.5 * std::cos(scallops * t));
        // y grows downwards, so s < 0 is the top half: full wet lowers it by 9% and lets the
        // bottom sag by 2%.
        double flat = s < 0 ? 1 - 0.09 * fur.wet : 1 + 0.02 * fur.wet;
        double strands = s > 0 ? fur.wet * 0.03 * std::max(0.0, std::sin(9 * t)) * s : 0;
        // A positive pear widens the lower half and narrows the upper: with 0.1, the width at s =
        // 0.5 is multiplied by 1.05.
        double x = rx * c * (1 + pear * s) * puff * (1 - 0.05 * fur.wet);
        double y = ry * s * puff * flat + ry * strands;
        // Only points on the side that cheek's sign names are moved, and the top of the outline is
        // spared. A full pull adds up to 34 units below the middle and 0.6 of that at or above it.
        if (cheek != 0 && c * cheek > 0 && s > -0.4)
            x += cheek * 34 * c * c * (s > 0 ? 1 : 0.6);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Uses up the current path. The stroke is centred on the edge, so half its width lies over the
// fill.
void fillAndOutline(const Canvas& canvas, Colour fill)
{
    cairo_t* cr = canvas.cr();
    canvas.setColour(fill);
    cairo_fill_preserve(cr);
    canvas.setColour(palette::kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void paintTail(const Canvas& canvas, const KittenPose& p, const Fur& fur)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, 222, 424);
    cairo_rotate(cr, p.tail * kRad);
    // The tail is 22 thick when dry, 29.7 at full fluff and 16.5 when soaked.
    double thick = 22 * (1 + 0.35 * fur.fluff - 0.25 * fur.wet);
    auto path = [&] {
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 34, 10, 70, -2, 70, -48);
        double tip = p.tailTip * kRad;
        // The end sits 40 units from (70, -48): straight above it at tailTip 0, level with it on
        // the right at 90 degrees.
        double ex = 70 + std::sin(tip) * 40, ey = -48 - std::cos(tip) * 40;
        cairo_curve_to(cr, 70, -70, ex + 10, ey + 14, ex, ey);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The same path is stroked twice, wide in ink and then narrower in the coat colour, which
    // leaves a 3-unit outline along an open curve.
    path();
    canvas.setColour(palette::kInk);
    cairo_set_line_width(cr, thick + 2 * kOutline);
    cairo_stroke(cr);
    path();
    canvas.setColour(fur.coat);
    cairo_set_line_width(cr, thick);
    cairo_stroke(cr);
    // the tip
    double tip = p.tailTip * kRad;
    cairo_arc(cr, 70 + std::sin(tip) * 40, -48 - std::cos(tip) * 40, thick * 0.45, 0, 2 * M_PI);
    canvas.setColour(fur.light);
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintFoot(const Canvas& canvas, double cx, double cy, double rx, const Limb& foot, double side, const Fur& fur)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // A full lift raises the foot by 42 units and turns it by 25 degrees; side makes the two feet
    // turn in opposite directions.
    cairo_translate(cr, cx, cy - 42 * foot.lift);
    cairo_rotate(cr, side * (25 * foot.lift + foot.swing) * kRad);
    cairo_save(cr);
    furOutline(cr, rx, 26, fur, 0, 0, 8);
    cairo_restore(cr);
    fillAndOutline(canvas, fur.coat);
    // toes and pads
    canvas.setColour(palette::kInk);
    cairo_set_line_width(cr, 2.2);
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, i * rx * 0.3, 26 * 0.55);
        cairo_line_to(cr, i * rx * 0.3, 26 * 0.95);
    }
    cairo_stroke(cr);
    if (foot.lift > 0.3) { // the sole shows when the foot kicks up
        cairo_arc(cr, 0, 8, 9, 0, 2 * M_PI);
        // The sole fades in with the kick: lift 0.5 gives an alpha of 0.4, and from 0.8 on it is
        // opaque.
        canvas.setColour(palette::kPink.withAlpha(std::min(1.0, (foot.lift - 0.3) * 2)));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void paintArm(const Canvas& canvas, double shoulderX, double shoulderY, double restX, double restY, double upX,
              double upY, const Limb& arm, double side, const Fur& fur)
{
    cairo_t* cr = canvas.cr();
    double t = arm.lift;
    // Lift slides the paw from its rest point to its raised point. For the right arm, 0.5 gives
    // (209, 291). Nothing clamps it, so a lift above 1 reaches past the raised point.
    double px = restX + (upX - restX) * t, py = restY + (upY - restY) * t;
    // a wave turns the paw about the shoulder
    double a = side * arm.swing * kRad;
    double dx = px - shoulderX, dy = py - shoulderY;
    px = shoulderX + dx * std::cos(a) - dy * std::sin(a);
    py = shoulderY + dx * std::sin(a) + dy * std::cos(a);
    double thick = 28 * (1 + 0.2 * fur.fluff - 0.15 * fur.wet);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, shoulderX, shoulderY);
        cairo_line_to(cr, px, py);
        canvas.setColour(pass == 0 ? palette::kInk : fur.coat);
        cairo_set_line_width(cr, pass == 0 ? thick + 2 * kOutline : thick);
        cairo_stroke(cr);
    }
    cairo_arc(cr, px, py, 15, 0, 2 * M_PI);
    fillAndOutline(canvas, fur.light);
}

// Works in head space, with side mirroring the shape. The head is painted afterwards and hides the
// root of the ear.
void paintEar(const Canvas& canvas, double side, double angle, double tipBend, const Fur& fur)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, side * 50, -46);
    cairo_rotate(cr, side * angle * kRad);
    double bend = tipBend * kRad;
    // A bend of 90 degrees moves the tip 10 units outwards and 10 down.
    double tipX = side * 18 + std::sin(side * bend) * 10, tipY = -66 + (1 - std::cos(bend)) * 10;
    double grow = 1 + 0.1 * fur.fluff;
    cairo_scale(cr, grow, grow);
    cairo_move_to(cr, -side * 30, 14);
    cairo_curve_to(cr, -side * 22, -20, tipX - side * 6, tipY + 4, tipX, tipY);
    cairo_curve_to(cr, tipX + side * 8, tipY + 10, side * 34, -10, side * 30, 20);
    cairo_close_path(cr);
    fillAndOutline(canvas, fur.coat);
    cairo_move_to(cr, -side * 16, 8);
    cairo_curve_to(cr, -side * 12, -16, tipX - side * 4, tipY + 16, tipX + side * 1, tipY + 14);
    cairo_curve_to(cr, tipX + side * 6, tipY + 20, side * 20, -6, side * 18, 12);
    cairo_close_path(cr);
    canvas.setColour(palette::kPink.mix(fur.coat, 0.2 * fur.wet));
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintTuft(const Canvas& canvas, const Fur& fur)
{
    // The name-giving curl on the crown: three flames of fur, flattened to one lock when wet.
    cairo_t* cr = canvas.cr();
    // The tuft is 30 high when dry, 13.5 when soaked and 40.5 when fully fluffy.
    double h = 30 * (1 - 0.55 * fur.wet) * (1 + 0.35 * fur.fluff);
    double lean = 16 * fur.wet;
    for (int i = -1; i <= 1; ++i) {
        double bx = i * 13, by = -64;
        cairo_move_to(cr, bx - 10, by + 6);
        cairo_curve_to(cr, bx - 8, by - h * 0.5, bx + i * 6 + lean, by - h, bx + i * 10 + lean + 8, by - h * 0.9);
        cairo_curve_to(cr, bx + i * 4 + lean, by - h * 0.6, bx + 8, by - h * 0.3, bx + 10, by + 6);
        cairo_close_path(cr);
        fillAndOutline(canvas, fur.coat);
    }
}

// Happy wins over closed, and closed over open. The first two are plain arcs and return early, so
// the gaze only matters for an open eye.
void paintEye(const Canvas& canvas, double cx, double cy, const KittenPose& p, double side)
{
    cairo_t* cr = canvas.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    canvas.setColour(palette::kEye);
    cairo_set_line_width(cr, 4);
    if (p.happy > 0.5) { // happy arcs
        cairo_arc(cr, cx, cy + 6, 13, M_PI * 1.15, M_PI * 1.85);
        cairo_stroke(cr);
        return;
    }
    if (p.eyeOpen < 0.12) { // closed: a lash line
        cairo_arc(cr, cx, cy - 6, 14, M_PI * 0.2, M_PI * 0.8);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + side * 13, cy + 2);
        cairo_line_to(cr, cx + side * 18, cy - 1);
        cairo_stroke(cr);
        return;
    }
    double rx = 16, ry = 20;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_save(cr);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_save(cr);
    // The clip keeps the iris, highlights and lid inside the eye, however far the gaze moves them.
    cairo_clip_preserve(cr);
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_fill(cr);
    // A look value of 1 shifts the iris 5 units sideways or 6 down; the extra 2 makes it rest a
    // little low.
    double ix = p.lookX * 5, iy = p.lookY * 6 + 2;
    cairo_arc(cr, ix, iy, 13, 0, 2 * M_PI);
    canvas.setColour(palette::kEyeIris);
    cairo_fill(cr);
    cairo_arc(cr, ix, iy, 8, 0, 2 * M_PI);
    canvas.setColour(palette::kEye);
    cairo_fill(cr);
    cairo_arc(cr, ix - 4, iy - 5, 4, 0, 2 * M_PI);
    cairo_arc(cr, ix + 4, iy + 4, 2, 0, 2 * M_PI);
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_fill(cr);
    if (p.eyeOpen < 1) { // the lid comes down
        // The lid's edge runs from the top at eyeOpen 1 down through the middle at 0.5; at 0.25 it
        // is at y = 10.
        double lid = -ry + 2 * ry * (1 - p.eyeOpen);
        cairo_rectangle(cr, -rx - 2, -ry - 2, 2 * rx + 4, lid + ry + 2);
        canvas.setColour(furOf(p).coat);
        cairo_fill(cr);
        cairo_move_to(cr, -rx, lid);
        cairo_line_to(cr, rx, lid);
        canvas.setColour(palette::kEye);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The fills have used up the eye's path, so it is built again. The clip is gone by now, which
    // lets the rim's outer half show.
    cairo_save(cr);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    canvas.setColour(palette::kEye);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A smile above 0.05 replaces the other mouth shapes and returns early. Otherwise mouth, clamped
// to 0 to 15, sets the opening, and the small "w" goes on top.
void paintMouth(const Canvas& canvas, const KittenPose& p)
{
    cairo_t* cr = canvas.cr();
    double open = std::clamp(p.mouth, 0.0, 15.0) / 15;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (p.smile > 0.05) { // a wide grin with the teeth showing
        double w = 20 + 6 * p.smile, h = 8 + 10 * p.smile;
        cairo_move_to(cr, -w, 28);
        cairo_curve_to(cr, -w * 0.6, 28 + h * 1.6, w * 0.6, 28 + h * 1.6, w, 28);
        cairo_close_path(cr);
        canvas.setColour(palette::kMouth);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_rectangle(cr, -w, 27, 2 * w, h * 0.55);
        canvas.setColour(Colour::hex(0xFFFFFF));
        cairo_fill(cr);
        cairo_restore(cr);
        canvas.setColour(palette::kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        return;
    }
    if (open > 0.01) {
        // A mouth value of 7.5 gives open 0.5, so the half width is 13.5 and h is 15.5.
        double w = 9 + 9 * open, h = 3 + 25 * open;
        cairo_move_to(cr, -w, 27);
        cairo_curve_to(cr, -w, 27 + h * 1.3, w, 27 + h * 1.3, w, 27);
        cairo_curve_to(cr, w * 0.5, 25, -w * 0.5, 25, -w, 27);
        cairo_close_path(cr);
        canvas.setColour(palette::kMouth);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_arc(cr, 0, 27 + h * 1.05, w * 0.75, 0, 2 * M_PI);
        canvas.setColour(palette::kPink);
        cairo_fill(cr);
        cairo_restore(cr);
        canvas.setColour(palette::kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    // the little "w" under the nose
    canvas.setColour(palette::kInk);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 0, 21);
    cairo_line_to(cr, 0, 26);
    cairo_move_to(cr, -11, 24);
    cairo_curve_to(cr, -9, 30, -2, 30, 0, 26);
    cairo_curve_to(cr, 2, 30, 9, 30, 11, 24);
    cairo_stroke(cr);
}

// Draws around the head's own centre, already moved and tilted by the caller. Ears and tuft come
// first so the head outline covers their roots; the face follows on top.
void paintHead(const Canvas& canvas, const KittenPose& p, const Fur& fur)
{
    cairo_t* cr = canvas.cr();
    paintEar(canvas, -1, p.earLeft, p.earTipLeft, fur);
    paintEar(canvas, 1, p.earRight, p.earTipRight, fur);
    paintTuft(canvas, fur);
    furOutline(cr, 86, 72, fur, p.cheek, 0.06, 14);
    fillAndOutline(canvas, fur.coat);
    if (fur.wet > 0.3) { // soaked fur lies in dark strands
        canvas.setColour(palette::kInk.withAlpha(0.25 * fur.wet));
        cairo_set_line_width(cr, 2);
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(cr, i * 14, -66);
            cairo_curve_to(cr, i * 16, -52, i * 18 + 4, -44, i * 19, -36);
        }
        cairo_stroke(cr);
    }
    // A pulled cheek drags the face along by different amounts. At cheek 1 the right eye moves 12
    // units, the left 3.6, and the nose, mouth and whiskers 8.4.
    double pull = p.cheek * 12;
    // muzzle, blush
    canvas.ellipse(pull * 0.6, 32, 36 + std::abs(p.cheek) * 8, 22);
    canvas.setColour(fur.light);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, side * 58 + pull, 22, 11, 0, 2 * M_PI);
        canvas.setColour(palette::kPink.withAlpha(0.45));
        cairo_fill(cr);
    }
    paintEye(canvas, -38 + (p.cheek < 0 ? pull : pull * 0.3), -4, p, -1);
    paintEye(canvas, 38 + (p.cheek > 0 ? pull : pull * 0.3), -4, p, 1);
    cairo_save(cr);
    cairo_translate(cr, pull * 0.7, 0);
    // nose
    cairo_move_to(cr, -7, 14);
    cairo_curve_to(cr, -7, 11, 7, 11, 7, 14);
    cairo_curve_to(cr, 6, 18, 2, 21, 0, 21);
    cairo_curve_to(cr, -2, 21, -6, 18, -7, 14);
    canvas.setColour(palette::kPink.mix(palette::kMouth, 0.2));
    cairo_fill(cr);
    paintMouth(canvas, p);
    // whiskers
    canvas.setColour(palette::kInk.withAlpha(0.7));
    cairo_set_line_width(cr, 1.6);
    for (int side = -1; side <= 1; side += 2)
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, side * 30, 26 + i * 5);
            cairo_line_to(cr, side * (58 + std::abs(p.cheek) * 10), 20 + i * 9 - fur.wet * 6);
        }
    // The whiskers share one stroke, so the translucent ink doesn't darken where lines meet.
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

void KittenPainter::paint(const Canvas& canvas, const KittenPose& p)
{
    cairo_t* cr = canvas.cr();
    const Fur fur = furOf(p);
    cairo_save(cr);
    // One full wave as shake goes from 0 to 1. At shake 0.25 and amount 1 the body turns 4 degrees
    // and shifts 8 units, and the head adds 14 degrees and 10 units of its own.
    double shakeWave = std::sin(2 * M_PI * p.shake) * p.shakeAmount;
    cairo_save(cr);
    // purring sway and the shake turn the whole kitten about where it sits
    cairo_translate(cr, kBodyX, 452);
    cairo_rotate(cr, (p.sway + shakeWave * 4) * kRad);
    cairo_translate(cr, -kBodyX + shakeWave * 8, -452);

    paintTail(canvas, p, fur);
    cairo_save(cr);
    cairo_translate(cr, kBodyX, 452);
    // A full squash makes the body 8% wider and 12% lower. Scaling about y = 452 keeps its base in
    // place.
    cairo_scale(cr, 1 + 0.08 * p.squash, 1 - 0.12 * p.squash);
    cairo_translate(cr, 0, -78);
    furOutline(cr, 70, 78, fur, 0, 0.1, 12);
    // Restoring before the stroke keeps the outline evenly thick; the path itself keeps its
    // squashed shape.
    cairo_restore(cr);
    fillAndOutline(canvas, fur.coat);
    canvas.ellipse(kBodyX - 6, 316 + 8 * p.squash, 38, 24);
    canvas.setColour(fur.light);
    cairo_fill(cr);
    paintFoot(canvas, 77, 418, 34, p.footLeft, 1, fur);
    paintFoot(canvas, 227.5, 418, 31, p.footRight, -1, fur);

    // head
    double headX = kHeadX + p.headDx + shakeWave * 10;
    // The head sinks with both the drop and the squash: 0.5 of each lowers it by 17 + 8 = 25
    // units.
    double headY = kHeadY + p.headDy + p.headDrop * 34 + p.squash * 16;
    cairo_save(cr);
    cairo_translate(cr, headX, headY);
    cairo_rotate(cr, (p.headTilt + shakeWave * 14 + p.headDrop * 6) * kRad);
    paintHead(canvas, p, fur);
    // Drawn before the head's transform is undone, so a prop in the mouth tilts and shakes with
    // the head.
    PropPainter::paintInMouth(canvas, p);
    cairo_restore(cr);

    // The arms come after the head, so a raised paw passes in front of the face. Squash lowers the
    // shoulders but not the paws' end points.
    paintArm(canvas, 124, 352 + 8 * p.squash, 136, 410, 62, 172, p.armLeft, -1, fur);
    paintArm(canvas, 192, 352 + 8 * p.squash, 182, 410, 236, 172, p.armRight, 1, fur);
    PropPainter::paintOnFur(canvas, p, headX, headY);
    cairo_restore(cr);

    // The sway and shake rotation is undone by now, so these props don't turn with the body; headX
    // still carries the head's own shake offset.
    PropPainter::paintAround(canvas, p, headX, headY);
    cairo_restore(cr);
}

} // namespace resgen
