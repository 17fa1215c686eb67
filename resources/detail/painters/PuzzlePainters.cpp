/*
 * Draws the picture puzzles' art in two halves. One half is a set of painters that each draw one
 * kind of image, scaled by the canvas size or the device, with spec.param choosing the variant
 * where there are several. The tile and grid painters share one jigsaw geometry, so the black
 * parts match the outlines on the board. The other half fills the bundle: puzzlePictureFiles lists
 * the paths, then puzzlePictures walks that list, reads family, pack and image back out of each
 * path and adds a JPEG or a labels JSON.
 */
#include "resources/detail/painters/PuzzlePainters.h"

#include "resources/ImageCodec.h"
#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/KittenPainter.h"
#include "resources/detail/painters/KittenPose.h"
#include "resources/detail/painters/UiPainters.h"

#include <cmath>
#include <cstdio>

namespace resgen {

namespace {

// The jigsaw of a picture: cell boundaries and knob depth in picture points.
struct Jigsaw {
    // Column i runs from b[i] to b[i + 1], and the rows use the same numbers because the picture
    // is square. b[3] doubles as the picture's side.
    double b[4];
    double depth;
};

const Jigsaw& jigsaw(Device device)
{
    static const Jigsaw kPhone{{0, 100, 200, 300}, 27.5};
    // 640 does not divide by three, so the cells are 214, 213 and 213 wide; take widths from b,
    // not from a third of the side.
    static const Jigsaw kTablet{{0, 214, 427, 640}, 59};
    return device == Device::Phone ? kPhone : kTablet;
}

// Tile box origins, as the puzzle pages draw them.
constexpr double kPhoneOrigins[9][2] = {{0, 0},     {100, 0},     {172.5, 0}, {0, 100.5},  {72.5, 100.5},
                                        {200.5, 72.5}, {0, 200}, {72.5, 200}, {200.5, 172.5}};
// A part with a knob to the left or upwards starts its box about one depth before its cell: part
// 4's cell starts at x = 214 and its knob reaches 59 further left, hence 155. Changing the
// boundaries, the depth or the knob list means changing these boxes too.
constexpr double kTabletOrigins[9][2] = {{0, 0},     {214, 0},   {368.5, 0}, {0, 214},  {155, 214},
                                         {427.5, 155}, {0, 427}, {155, 427}, {427, 368}};

// The knobs: owner part, neighbour part, and whether the edge between them is vertical.
struct Knob {
    // Parts are numbered 0 to 8 row by row. The edge's direction is not stored; knobCircle derives
    // it from whether both parts share a row.
    int owner;
    int other;
};
// Each of the twelve inner edges appears once, so it gets one knob and one matching hole. Both
// parts of a pair must be direct neighbours, as knobCircle relies on it.
constexpr Knob kKnobs[] = {{0, 1}, {2, 1}, {4, 3}, {4, 5}, {7, 6}, {7, 8},
                           {0, 3}, {1, 4}, {5, 2}, {3, 6}, {4, 7}, {8, 5}};

struct Circle {
    double cx, cy, r;
};

// The knob's circle: it reaches `depth` past the edge into the other part.
Circle knobCircle(const Jigsaw& j, const Knob& knob)
{
    const int orow = knob.owner / 3, ocol = knob.owner % 3, nrow = knob.other / 3, ncol = knob.other % 3;
    // Radius and reach add up to the whole depth, on the phone 15.125 + 12.375 = 27.5. The reach
    // is shorter than the radius, so the circle still overlaps its owner and the two join.
    const double r = 0.55 * j.depth;
    const double reach = 0.45 * j.depth;
    if (orow == nrow) { // vertical edge
        // The shared edge is where the higher column starts. For knob {2, 1} on the phone that is
        // 200; the neighbour lies to the left, so the centre is at 187.625 and the tip at 172.5,
        // which is also the x of part 2's box.
        const double edge = j.b[std::max(ocol, ncol)];
        const double mid = (j.b[orow] + j.b[orow + 1]) / 2;
        return {edge + (ncol > ocol ? reach : -reach), mid, r};
    }
    const double edge = j.b[std::max(orow, nrow)];
    const double mid = (j.b[ocol] + j.b[ocol + 1]) / 2;
    return {mid, edge + (nrow > orow ? reach : -reach), r};
}

// Paints part k black (cell, its knobs) with the neighbours' knobs cut white, in picture points.
void paintPart(cairo_t* cr, const Jigsaw& j, int part)
{
    const int row = part / 3, col = part % 3;
    // A little over the cell's edges, so neighbouring parts leave no seam.
    const double grow = 0.75;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, j.b[col] - grow, j.b[row] - grow, j.b[col + 1] - j.b[col] + 2 * grow,
                    j.b[row + 1] - j.b[row] + 2 * grow);
    cairo_fill(cr);
    for (const Knob& knob : kKnobs) {
        if (knob.owner != part)
            continue;
        const Circle c = knobCircle(j, knob);
        cairo_arc(cr, c.cx, c.cy, c.r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // The holes must come after the black, because they bite into the cell just filled. Both sides
    // of an edge use the same circle, so a hole has exactly the shape of the neighbour's knob.
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (const Knob& knob : kKnobs) {
        if (knob.other != part)
            continue;
        const Circle c = knobCircle(j, knob);
        cairo_arc(cr, c.cx, c.cy, c.r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

struct PackStyle {
    std::uint32_t colour;
    const char* en;
    const char* de;
    const char* pt;
    const char* zh;
};

// Indexed by pack number 0 to 12, so the order ties colours and captions to folders. The loops and
// the modulus below repeat the literal 13 and must change along with this table.
constexpr PackStyle kPacks[13] = {
    {0xF4A261, "Morning", "Morgen", "Manhã", "早晨"},
    {0x48CAE4, "Bath time", "Badezeit", "Hora do banho", "洗澡时间"},
    {0x90BE6D, "Garden", "Garten", "Jardim", "花园"},
    {0xF9C74F, "Snack", "Imbiss", "Lanche", "点心"},
    {0xB5838D, "Music", "Musik", "Música", "音乐"},
    {0x43AA8B, "Sports", "Sport", "Esportes", "运动"},
    {0xA8DADC, "Winter", "Winter", "Inverno", "冬天"},
    {0xFFB4A2, "Beach", "Strand", "Praia", "海滩"},
    {0xE76F51, "Party", "Feier", "Festa", "派对"},
    {0x6D597A, "Space", "Weltall", "Espaço", "太空"},
    {0x577590, "Dreams", "Träume", "Sonhos", "梦"},
    {0xCDB4DB, "Friends", "Freunde", "Amigos", "朋友"},
    {0x2A9D8F, "Holidays", "Ferien", "Férias", "假日"},
};

// The index links this array to kFamilySides, and puzzlePictureFiles treats 0 and 1 as phone and 2
// as tablet, so the order matters.
const char* kFamilies[3] = {"puzzlesIPhone", "puzzlesIPhoneRetina", "puzzlesIPad"};
constexpr int kFamilySides[3] = {300, 600, 640};

// Pack and image count from 0 here, while captions and badges count from 1. puzzlePictures parses
// the path by position, so the four-digit fields and the four-character extension must keep their
// widths.
std::string picturePath(int family, int pack, int image)
{
    char path[96];
    std::snprintf(path, sizeof path, "%s/puzzle%04d/%04d.jpg", kFamilies[family], pack, image);
    return path;
}

std::string labelsPath(int family, int pack)
{
    char path[96];
    std::snprintf(path, sizeof path, "%s/puzzle%04d/labels.json", kFamilies[family], pack);
    return path;
}

// Escapes quotes and backslashes only, so the texts must hold no control characters. In UTF-8 no
// byte of a non-ASCII character equals either sign, so working byte by byte keeps such characters
// whole.
std::string jsonEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

Bytes labelsJson(int pack)
{
    const PackStyle& style = kPacks[pack];
    std::string json = "{\"labels\": [";
    for (int image = 0; image < 5; ++image) {
        // Numbers run on across packs: pack 2, image 3 gives 2 * 5 + 3 + 1 = 14, so the English
        // label is "Garden 14". paintPicture puts the same number in the badge.
        const std::string n = std::to_string(pack * 5 + image + 1);
        json += std::string(image ? ", " : "") + "{\"en\": \"" + jsonEscaped(style.en) + " " + n + "\", \"de\": \"" +
                jsonEscaped(style.de) + " " + n + "\", \"pt\": \"" + jsonEscaped(style.pt) + " " + n +
                "\", \"zh\": \"" + jsonEscaped(style.zh) + " " + n + "\"}";
    }
    json += "]}";
    return Bytes(json.begin(), json.end());
}

// One picture in 300-point units: the pack colour, a background pattern by image, the kitten in
// a pose by index, and the number in a badge.
void paintPicture(const Canvas& canvas, int pack, int image)
{
    cairo_t* cr = canvas.cr();
    const Colour colour = Colour::hex(kPacks[pack].colour);
    canvas.clear(colour);
    // background pattern: stripes, dots, rings, checks or rays
    canvas.setColour(colour.mix(Colour::hex(0xFFFFFF), 0.35));
    switch (image) {
    case 0:
        for (int i = -6; i < 12; ++i) {
            cairo_move_to(cr, i * 40, 300);
            cairo_line_to(cr, i * 40 + 300, 0);
            cairo_line_to(cr, i * 40 + 320, 0);
            cairo_line_to(cr, i * 40 + 20, 300);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        break;
    case 1:
        // Integer division numbers the rows: y = 20 gives 0, 60 gives 1, 100 gives 2. Odd rows
        // start half a step further right, which staggers the dots.
        for (int y = 20; y < 300; y += 40)
            for (int x = 20 + (y / 40 % 2) * 20; x < 300; x += 40) {
                cairo_arc(cr, x, y, 8, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        break;
    case 2:
        cairo_set_line_width(cr, 10);
        for (int r = 30; r < 420; r += 40) {
            cairo_arc(cr, 150, 170, r, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
        break;
    case 3:
        for (int y = 0; y < 300; y += 50)
            for (int x = (y / 50 % 2) * 50; x < 300; x += 100)
                cairo_rectangle(cr, x, y, 50, 50);
        cairo_fill(cr);
        break;
    default:
        // Wedges 30 degrees apart and about 14 degrees wide. The farthest corner is about 227
        // away, so a length of 400 puts the outer ends outside the picture.
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            cairo_move_to(cr, 150, 170);
            cairo_line_to(cr, 150 + 400 * std::cos(a), 170 + 400 * std::sin(a));
            cairo_line_to(cr, 150 + 400 * std::cos(a + 0.25), 170 + 400 * std::sin(a + 0.25));
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        break;
    }
    // the kitten, its pose by the picture's index
    const int index = pack * 5 + image;
    // The pose depends on the index alone. Index 13 gets rest pose 1, happy 1, tilt 91 % 21 - 10 =
    // -3, left arm 1/3, right arm 1, mouth 9 and tail 169 % 60 - 30 = 19.
    KittenPose pose = restPose(index % 3);
    pose.happy = index % 2 ? 1 : 0;
    pose.headTilt = ((index * 7) % 21) - 10;
    pose.armLeft.lift = (index % 4) / 3.0;
    pose.armRight.lift = ((index / 4) % 4) / 3.0;
    pose.mouth = (index % 5) * 3;
    pose.tail = ((index * 13) % 60) - 30;
    cairo_save(cr);
    // Cairo applies the last transform first: the kitten's point (kHeadX, 300) moves to the
    // origin, is scaled to 55 percent and lands at (150, 185).
    cairo_translate(cr, 150, 185);
    cairo_scale(cr, 0.55, 0.55);
    cairo_translate(cr, -KittenPainter::kHeadX, -300);
    KittenPainter::paint(canvas, pose);
    cairo_restore(cr);
    // the number
    canvas.fillRoundedRect(8, 8, 64, 40, 12, Colour::hex(0xFFFFFF, 0.9));
    canvas.text(std::to_string(index + 1), "GROBOLD", 30, 8, 8, 64, 40, colour.scaled(0.55));
}

} // namespace

std::uint32_t puzzlePackColour(int pack)
{
    // Numbers past the last pack wrap round, so pack 13 has the colour of pack 0.
    return kPacks[pack % 13].colour;
}

void paintPuzzleTile(Canvas& canvas, const ImageSpec& spec, SizePt, Device device)
{
    cairo_t* cr = canvas.cr();
    canvas.clear(Colour::hex(0xFFFFFF));
    const double* origin = device == Device::Phone ? kPhoneOrigins[spec.param] : kTabletOrigins[spec.param];
    cairo_save(cr);
    // Moves the part's box corner to the canvas corner while paintPart keeps working in picture
    // points. What lies outside the box falls off the canvas.
    cairo_translate(cr, -origin[0], -origin[1]);
    paintPart(cr, jigsaw(device), spec.param);
    cairo_restore(cr);
}

void paintPuzzleGrid(Canvas& canvas, const ImageSpec&, SizePt size, Device device)
{
    cairo_t* cr = canvas.cr();
    const Jigsaw& j = jigsaw(device);
    const double side = j.b[3];
    // The picture sits at the bottom of the grid, centred; a band above it holds the hint.
    const double left = (size.w - side) / 2;
    // The margin below the picture equals the one at its sides. With a 320 by 372 phone grid, left
    // is 10, top is 62 and the hint band covers y = 18 to 58.
    const double top = size.h - side - left;
    const double k = side / 300;
    canvas.fillRoundedRect(left, top - 44 * k, side, 40 * k, 12 * k, Colour::hex(0x12324A, 0.55));
    canvas.text("? ? ?", "GROBOLD", 26 * k, left, top - 44 * k, side, 40 * k, Colour::hex(0xFFFFFF, 0.9));
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_set_line_width(cr, 2.5 * k);
    canvas.setColour(Colour::hex(0xFFFFFF, 0.85));
    for (int i = 1; i < 3; ++i) {
        cairo_move_to(cr, j.b[i], 0);
        cairo_line_to(cr, j.b[i], side);
        cairo_move_to(cr, 0, j.b[i]);
        cairo_line_to(cr, side, j.b[i]);
    }
    cairo_stroke(cr);
    for (const Knob& knob : kKnobs) {
        const Circle c = knobCircle(j, knob);
        // Without a new sub-path cairo would join each circle to the one before with a straight
        // line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.cx, c.cy, c.r, 0, 2 * M_PI);
    }
    cairo_stroke(cr);
    // Inset by half the line width, so the border's outer edge falls on the picture's edge instead
    // of beyond it.
    cairo_rectangle(cr, 1.25 * k, 1.25 * k, side - 2.5 * k, side - 2.5 * k);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintPuzzleFrame(Canvas& canvas, const ImageSpec&, SizePt size, Device device)
{
    cairo_t* cr = canvas.cr();
    const double k = jigsaw(device).b[3] / 300;
    const double ring = 8 * k;
    canvas.roundedRect(0, 0, size.w, size.h, 40 * k);
    canvas.roundedRect(ring, ring, size.w - 2 * ring, size.h - 2 * ring, 33 * k);
    // Both rectangles are in one path. Under the even-odd rule the inner one counts twice and
    // stays empty, leaving just the ring; the rule is set back afterwards for later fills.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    canvas.verticalGradientFill(0, Colour::hex(0xFFE08A), size.h, Colour::hex(0xC98A1E));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (double x : {size.w * 0.25, size.w * 0.5, size.w * 0.75}) {
        // Half the ring's width from the edge, which centres the studs in the gold.
        for (double y : {ring / 2, size.h - ring / 2}) {
            cairo_arc(cr, x, y, ring * 0.3, 0, 2 * M_PI);
            canvas.setColour(Colour::hex(0xFFF6D5));
            cairo_fill(cr);
        }
    }
}

void paintPuzzlePageButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const Colour fills[3] = {Colour::hex(0x8AD6FF), Colour::hex(0xFFD166), Colour::hex(0xFF9F6E)};
    canvas.roundedRect(1, 1, size.w - 2, size.h - 2, size.h / 2);
    canvas.verticalGradientFill(0, fills[spec.param].mix(Colour::hex(0xFFFFFF), 0.45), size.h, fills[spec.param]);
    // The gradient fill uses up the path, so the outline needs it traced again.
    canvas.roundedRect(1, 1, size.w - 2, size.h - 2, size.h / 2);
    cairo_set_line_width(cr, size.h * 0.05);
    canvas.setColour(Colour::hex(0x11374A, 0.6));
    cairo_stroke(cr);
    // the icon on the right, where the title leaves room
    const double cx = size.w - size.h * 0.7, cy = size.h / 2, s = size.h * 0.6;
    canvas.setColour(Colour::hex(0x11374A));
    if (spec.param == 0) {
        drawSymbol(canvas, kSymbolPlay, cx, cy, s, {});
        return;
    }
    for (int i = 0; i < spec.param; ++i) {
        // Centres the row of padlocks on cx: one sits at cx itself, two at cx - 0.2 s and cx + 0.2
        // s, where their bodies overlap slightly.
        const double x = cx - (spec.param - 1) * s * 0.2 + i * s * 0.4;
        cairo_set_line_width(cr, s * 0.1);
        cairo_arc(cr, x, cy - s * 0.1, s * 0.18, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        cairo_rectangle(cr, x - s * 0.25, cy - s * 0.1, s * 0.5, s * 0.38);
        cairo_fill(cr);
    }
}

void paintPuzzleUnlockPopup(Canvas& canvas, const ImageSpec&, SizePt size, Device device)
{
    cairo_t* cr = canvas.cr();
    const double k = device == Device::Phone ? 1 : 2.1;
    // The inset is half of the 4 * k outline, so the stroke ends at the image's edge and is not
    // cut off.
    canvas.roundedRect(2 * k, 2 * k, size.w - 4 * k, size.h - 4 * k, 22 * k);
    canvas.verticalGradientFill(0, Colour::hex(0xFFFFFF), size.h, Colour::hex(0xCFE8F6));
    canvas.roundedRect(2 * k, 2 * k, size.w - 4 * k, size.h - 4 * k, 22 * k);
    cairo_set_line_width(cr, 4 * k);
    canvas.setColour(Colour::hex(0x0D3152));
    cairo_stroke(cr);
    // a small padlock over the question
    const double cx = size.w / 2, cy = 18 * k;
    cairo_set_line_width(cr, 3 * k);
    // With y growing downwards, the angles from pi to 2 pi give the upper half circle, the
    // shackle. It and the body keep the outline's dark colour.
    cairo_arc(cr, cx, cy, 6 * k, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - 9 * k, cy, 18 * k, 12 * k);
    cairo_fill(cr);
}

void paintPuzzleButtonPiece(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const int piece = spec.param / 10;   // 1..4
    const int frame = spec.param % 10;   // 1..7
    const double t = (frame - 1) / 6.0;  // 0 not done .. 1 done
    const double half = size.w / 2;
    // Pieces go left to right, then down, using integer division. Param 34 is piece 3, frame 4: x
    // = 0, y = half, t = 0.5, so it sits bottom left at its largest scale, 1.12.
    const double x = (piece - 1) % 2 * half, y = (piece - 1) / 2 * half;
    const Colour done[4] = {Colour::hex(0xF4A261), Colour::hex(0x48CAE4), Colour::hex(0x90BE6D), Colour::hex(0xE76F51)};
    const Colour off = Colour::hex(0xB8C4CC, 0.85);
    // Grows a little in the middle of the animation.
    const double pop = 1 + 0.12 * std::sin(t * M_PI);
    cairo_save(cr);
    cairo_translate(cr, x + half / 2, y + half / 2);
    cairo_scale(cr, pop, pop);
    const double s = half * 0.86;
    canvas.roundedRect(-s / 2, -s / 2, s, s, s * 0.18);
    canvas.setColour(off.mix(done[piece - 1], t));
    cairo_fill(cr);
    // the knob towards the centre of the button
    const double kx = (piece - 1) % 2 ? -s / 2 : s / 2;
    cairo_arc(cr, kx, 0, s * 0.16, 0, 2 * M_PI);
    cairo_fill(cr);
    canvas.roundedRect(-s / 2, -s / 2, s, s, s * 0.18);
    cairo_set_line_width(cr, size.w * 0.03);
    canvas.setColour(Colour::hex(0x11374A, 0.5 + 0.5 * t));
    cairo_stroke(cr);
    // The tick waits for the last frame, where t is 1 and the scale is back at 1.
    if (frame == 7)
        drawSymbol(canvas, kSymbolCheck, 0, 0, s * 0.7, {});
    cairo_restore(cr);
}

void paintPageArrow(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const double cx = size.w / 2, cy = size.h / 2, s = std::min(size.w, size.h) * 0.4;
    // Mirrors all x offsets round the centre, so one set of points serves both directions.
    const double dir = spec.param == 0 ? -1 : 1;
    cairo_move_to(cr, cx - dir * s * 0.6, cy - s);
    cairo_line_to(cr, cx + dir * s * 0.8, cy);
    cairo_line_to(cr, cx - dir * s * 0.6, cy + s);
    cairo_close_path(cr);
    canvas.verticalGradientFill(cy - s, Colour::hex(0xFFFFFF), cy + s, Colour::hex(0xBFE3F5));
    cairo_move_to(cr, cx - dir * s * 0.6, cy - s);
    cairo_line_to(cr, cx + dir * s * 0.8, cy);
    cairo_line_to(cr, cx - dir * s * 0.6, cy + s);
    cairo_close_path(cr);
    cairo_set_line_width(cr, s * 0.12);
    canvas.setColour(Colour::hex(0x0D3152));
    cairo_stroke(cr);
}

void paintPuzzleShareButton(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const double cx = size.w / 2, cy = size.h / 2, r = std::min(size.w, size.h) * 0.42;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    canvas.verticalGradientFill(cy - r, Colour::hex(0x5BC0F0), cy + r, Colour::hex(0x1F6FB2));
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_line_width(cr, r * 0.1);
    canvas.setColour(Colour::hex(0xFFFFFF));
    cairo_stroke(cr);
    // The tray: an open box under the arrow.
    const double s = r * 0.5;
    // Left open on purpose: an unclosed path strokes three sides and no lid.
    cairo_move_to(cr, cx - s, cy);
    cairo_line_to(cr, cx - s, cy + s);
    cairo_line_to(cr, cx + s, cy + s);
    cairo_line_to(cr, cx + s, cy);
    cairo_set_line_width(cr, r * 0.13);
    cairo_stroke(cr);
    // The arrow, leaving upwards.
    cairo_move_to(cr, cx, cy + s * 0.5);
    cairo_line_to(cr, cx, cy - s * 1.1);
    cairo_stroke(cr);
    // The head is a separate stroke from the shaft, with the same white and line width as the
    // tray.
    cairo_move_to(cr, cx - s * 0.55, cy - s * 0.55);
    cairo_line_to(cr, cx, cy - s * 1.15);
    cairo_line_to(cr, cx + s * 0.55, cy - s * 0.55);
    cairo_stroke(cr);
}

void paintPaginationTray(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    canvas.fillRoundedRect(1, 1, size.w - 2, size.h - 2, size.h / 2, Colour::hex(0x0D3152, 0.6));
}

void paintPageStars(Canvas& canvas, const ImageSpec& spec, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const int count = spec.param;
    const double r = size.h * 0.42;
    for (int i = 0; i < count; ++i) {
        // Centres the row for odd and even counts: three stars sit at -2.1 r, 0 and 2.1 r, two at
        // -1.05 r and 1.05 r. The division by 2.0 keeps the half that integers would drop.
        const double cx = size.w / 2 + (i - (count - 1) / 2.0) * r * 2.1, cy = size.h / 2;
        for (int p = 0; p < 10; ++p) {
            // Ten points 36 degrees apart, starting straight up, alternate between tips and
            // notches.
            const double a = -M_PI / 2 + p * M_PI / 5;
            const double rr = p % 2 ? r * 0.45 : r;
            if (p == 0)
                cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
            else
                cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        cairo_close_path(cr);
        canvas.verticalGradientFill(cy - r, Colour::hex(0xFFF3B0), cy + r, Colour::hex(0xF4B400));
    }
}

void paintPiecesShelf(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    const double board = size.h * 0.28;
    // the board with its front edge, the wall behind it left clear
    canvas.roundedRect(4, size.h - board - 4, size.w - 8, board, board * 0.3);
    canvas.verticalGradientFill(size.h - board - 4, Colour::hex(0xC58B4E), size.h - 4, Colour::hex(0x7A4A22));
    cairo_set_line_width(cr, size.h * 0.015);
    canvas.setColour(Colour::hex(0x5A3312, 0.7));
    for (double x = size.w * 0.12; x < size.w; x += size.w * 0.22) {
        cairo_move_to(cr, x, size.h - board - 2);
        cairo_curve_to(cr, x + size.w * 0.05, size.h - board * 0.6, x - size.w * 0.03, size.h - board * 0.3, x + size.w * 0.04, size.h - 6);
    }
    cairo_stroke(cr);
    // Drawn last, so the light strip covers the upper ends of the grain lines.
    canvas.fillRoundedRect(4, size.h - board - 4, size.w - 8, board * 0.18, board * 0.09, Colour::hex(0xE8B77D));
}

void paintHoorayBanner(Canvas& canvas, const ImageSpec&, SizePt size, Device)
{
    cairo_t* cr = canvas.cr();
    canvas.roundedRect(2, 2, size.w - 4, size.h - 4, size.h * 0.3);
    canvas.verticalGradientFill(0, Colour::hex(0xFFE066), size.h, Colour::hex(0xF4A261));
    canvas.roundedRect(2, 2, size.w - 4, size.h - 4, size.h * 0.3);
    cairo_set_line_width(cr, size.h * 0.05);
    canvas.setColour(Colour::hex(0x9C4A00));
    cairo_stroke(cr);
    const Colour outline = Colour::hex(0x9C4A00);
    // The text box is the whole image, which centres the word on the banner; the outline colour is
    // passed by address and matches the border.
    canvas.text("HOORAY!", "GROBOLD", size.h * 0.55, 0, 0, size.w, size.h, Colour::hex(0xFFFFFF), Align::Centre, &outline,
                size.h * 0.06);
}

std::vector<PuzzlePictureFile> puzzlePictureFiles(bool phone, bool tablet)
{
    std::vector<PuzzlePictureFile> files;
    for (int family = 0; family < 3; ++family) {
        if ((family < 2 && !phone) || (family == 2 && !tablet))
            continue;
        for (int pack = 0; pack < 13; ++pack) {
            for (int image = 0; image < 5; ++image)
                files.push_back({picturePath(family, pack, image), kFamilySides[family]});
            // Side 0 marks the labels entry, and puzzlePictures branches on it. Each pack thus
            // adds six files, 78 for each family.
            files.push_back({labelsPath(family, pack), 0});
        }
    }
    return files;
}

void puzzlePictures(std::vector<BundleFile>& out, bool phone, bool tablet)
{
    for (const PuzzlePictureFile& file : puzzlePictureFiles(phone, tablet)) {
        int family = 0, pack = 0, image = 0;
        // The slash is needed in the comparison: "puzzlesIPhone" is also the start of
        // "puzzlesIPhoneRetina".
        for (int f = 0; f < 3; ++f)
            if (file.path.starts_with(std::string(kFamilies[f]) + "/"))
                family = f;
        // The leading slash skips the family name, which starts with "puzzles" too. The match is
        // seven characters long, so the pack's digits start at at + 7.
        const std::size_t at = file.path.find("/puzzle");
        pack = std::stoi(file.path.substr(at + 7, 4));
        if (file.side == 0) {
            out.push_back({file.path, labelsJson(pack)});
            continue;
        }
        // The last eight characters are the four digits and ".jpg"; "0003.jpg" gives image 3.
        image = std::stoi(file.path.substr(file.path.size() - 8, 4));
        const int side = kFamilySides[family];
        // The scale maps the 300-point drawing onto the family's pixels: 1, 2 or about 2.13.
        Canvas canvas(side, side, side / 300.0);
        paintPicture(canvas, pack, image);
        out.push_back({file.path, ImageCodec::encodeJpeg(canvas, 90)});
    }
}

} // namespace resgen
