// HtmlContainer's drawing: text, list markers, backgrounds and pictures, borders and clips.

#include "platform/webengine/HtmlContainer.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace platform::detail {

namespace {

// The handle is the Context pointer given to litehtml for drawing, passed back unchanged. It is
// dereferenced without a check, so callers test it for null first.
Context& contextOf(litehtml::uint_ptr hdc) {
    return *reinterpret_cast<Context*>(hdc);
}

Color colorOf(const litehtml::web_color& c) {
    // Components run from 0 to 255 in litehtml and from 0 to 1 here; dividing by 255.0 keeps the
    // fraction, so 51 becomes 0.2.
    return Color::rgba(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

Rect rectOf(const litehtml::position& p) {
    return Rect::make(p.x, p.y, p.width, p.height);
}

// A horizontal and a vertical radius for each corner, top or bottom, then left or right. The
// underscore in try_ is there because try is a keyword.
struct Radii {
    double tlx = 0, tly = 0, trx = 0, try_ = 0, brx = 0, bry = 0, blx = 0, bly = 0;
    bool any() const { return tlx > 0 || tly > 0 || trx > 0 || try_ > 0 || brx > 0 || bry > 0 || blx > 0 || bly > 0; }
};

// Corner radii fitted to the box as CSS scales them when two would overlap.
Radii fitted(const litehtml::border_radiuses& r, const Rect& box) {
    Radii f{double(std::max(0, r.top_left_x)),     double(std::max(0, r.top_left_y)),
            double(std::max(0, r.top_right_x)),    double(std::max(0, r.top_right_y)),
            double(std::max(0, r.bottom_right_x)), double(std::max(0, r.bottom_right_y)),
            double(std::max(0, r.bottom_left_x)),  double(std::max(0, r.bottom_left_y))};
    // One factor serves all the corners, so their proportions stay. In a box 100 by 40 with every
    // radius 30, the top needs 60 of 100 and fits, but the left side needs 60 of 40; the factor is
    // 40 / 60 and each radius becomes 20.
    double scale = 1;
    auto limit = [&](double sum, double side) {
        if (sum > side && sum > 0)
            scale = std::min(scale, side / sum);
    };
    limit(f.tlx + f.trx, box.width());
    limit(f.blx + f.brx, box.width());
    limit(f.tly + f.bly, box.height());
    limit(f.try_ + f.bry, box.height());
    // A box with a negative side would give a negative factor; it is held at zero, which leaves
    // square corners.
    for (double* v : {&f.tlx, &f.tly, &f.trx, &f.try_, &f.brx, &f.bry, &f.blx, &f.bly})
        *v *= std::max(scale, 0.0);
    return f;
}

// A rounded rectangle path, each corner a quarter ellipse.
void addRounded(Context& cg, const Rect& b, const Radii& r) {
    // Adds to the current path without beginning one, so draw_borders can put two outlines into
    // one path. With a radius of 10 the control points lie about 4.5 from the corner.
    constexpr double k = 0.5522847498; // control distance of a quarter circle drawn with one cubic
    const double x0 = b.minX(), y0 = b.minY(), x1 = b.maxX(), y1 = b.maxY();
    // Starts right of the top left corner and goes along the top, down the right side and back. A
    // corner without radii gets no curve: the two lines meet in its point.
    cg.moveTo({x0 + r.tlx, y0});
    cg.lineTo({x1 - r.trx, y0});
    if (r.trx > 0 || r.try_ > 0)
        cg.curveTo({x1 - r.trx * (1 - k), y0}, {x1, y0 + r.try_ * (1 - k)}, {x1, y0 + r.try_});
    cg.lineTo({x1, y1 - r.bry});
    if (r.brx > 0 || r.bry > 0)
        cg.curveTo({x1, y1 - r.bry * (1 - k)}, {x1 - r.brx * (1 - k), y1}, {x1 - r.brx, y1});
    cg.lineTo({x0 + r.blx, y1});
    if (r.blx > 0 || r.bly > 0)
        cg.curveTo({x0 + r.blx * (1 - k), y1}, {x0, y1 - r.bly * (1 - k)}, {x0, y1 - r.bly});
    cg.lineTo({x0, y0 + r.tly});
    if (r.tlx > 0 || r.tly > 0)
        cg.curveTo({x0, y0 + r.tly * (1 - k)}, {x0 + r.tlx * (1 - k), y0}, {x0 + r.tlx, y0});
    cg.closePath();
}

// A side failing this test is not painted, and draw_borders also counts its width as zero when it
// finds the inner edge.
bool visible(const litehtml::border& b) {
    return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden &&
           b.color.alpha > 0;
}

std::string romanOf(int n, bool upper) {
    // Largest value first, with the subtractive pairs as entries of their own, so taking the
    // largest that fits is enough: 1994 is m, cm, xc, iv. Zero gives an empty string.
    static const std::pair<int, const char*> kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                          {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                          {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                          {1, "i"}};
    std::string out;
    for (const auto& [value, digits] : kDigits)
        for (; n >= value; n -= value)
            out += digits;
    if (upper)
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

std::string alphaOf(int n, char first) {
    std::string out;
    // Letters count without a zero, hence the n - 1. For 28, 27 % 26 = 1 gives b and n becomes 27
    // / 26 = 1, which puts a in front: "ab". 26 is still "z", and 0 gives an empty string.
    for (; n > 0; n = (n - 1) / 26)
        out.insert(out.begin(), static_cast<char>(first + (n - 1) % 26));
    return out;
}

// The text of an ordered list's marker; "" for bullet styles.
std::string markerText(const litehtml::list_marker& marker) {
    // Bounds the index for all the styles below, which keeps negative numbers out and the text
    // short.
    const int n = std::clamp(marker.index, 0, 100000);
    switch (marker.marker_type) {
    case litehtml::list_style_type_decimal:
        return std::to_string(n) + ".";
    case litehtml::list_style_type_decimal_leading_zero:
        return (n < 10 ? "0" : "") + std::to_string(n) + ".";
    case litehtml::list_style_type_lower_alpha:
    case litehtml::list_style_type_lower_latin:
        return alphaOf(n, 'a') + ".";
    case litehtml::list_style_type_upper_alpha:
    case litehtml::list_style_type_upper_latin:
        return alphaOf(n, 'A') + ".";
    case litehtml::list_style_type_lower_roman:
        // Roman numerals in these letters end at 3999; without the cap a large index would become
        // a long row of m.
        return romanOf(std::min(n, 3999), false) + ".";
    case litehtml::list_style_type_upper_roman:
        return romanOf(std::min(n, 3999), true) + ".";
    case litehtml::list_style_type_none:
    case litehtml::list_style_type_circle:
    case litehtml::list_style_type_disc:
    case litehtml::list_style_type_square:
        return {};
    default:
        return std::to_string(n) + ".";
    }
}

} // namespace

namespace {

// Words longer than this are drawn in pieces of about kWordPieceBytes, only those in view: a word
// of thousands of characters would otherwise be shaped whole for each tile it crosses.
constexpr std::size_t kLongWordBytes = 1024;
constexpr std::size_t kWordPieceBytes = 256;

// The length of the piece of text from `at`: kWordPieceBytes, moved back to a character's start.
std::size_t pieceLength(std::string_view text, std::size_t at) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut may not fall before one. In
    // a text of three-byte characters, byte 256 is such a byte and the first piece ends at 255. At
    // least one byte is always returned while text remains, or the loop in draw_text would not
    // advance.
    std::size_t end = std::min(text.size(), at + kWordPieceBytes);
    while (end > at + 1 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end - at;
}

} // namespace

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
    // The handle comes from create_font, whose entry also holds the metrics and cached widths used
    // below.
    auto* entry = reinterpret_cast<FontEntry*>(hFont);
    if (!hdc || !entry || !text || !*text)
        return;
    Context& cg = contextOf(hdc);
    const Color ink = colorOf(color);
    const double lineHeight = entry->metrics.lineHeight;
    TextStyle style;
    style.font = entry->font;
    style.color = ink;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::clip;
    const std::string_view word(text);
    // The measured width of the whole text, which the decoration lines use too, however the text
    // itself is drawn.
    const double w = text_width(text, hFont);
    if (word.size() <= kLongWordBytes) {
        // Top of the text box = top of the font's line; a wider box keeps the word from wrapping.
        const double width = std::max<double>(pos.width, w) + 2;
        cg.drawText(text, Rect::make(pos.x, pos.y, width + lineHeight, lineHeight + 1), style);
    } else {
        // Only what the current clip lets through is worth shaping, so its bounds decide which
        // pieces of a long word are drawn.
        const Rect shown = cg.clipBoundingBox();
        double x = pos.x;
        // Since x only grows, the loop can stop at the first piece that starts more than a line
        // height right of the clip.
        for (std::size_t at = 0; at < word.size() && x <= shown.maxX() + lineHeight;) {
            const std::size_t length = pieceLength(word, at);
            const std::string piece(word.substr(at, length));
            const double pieceWidth = text_width(piece.c_str(), hFont);
            // Pieces left of the clip are still measured, because x must move past them, but they
            // are not drawn. The line height added is a margin for glyphs reaching beyond their
            // measured width.
            if (x + pieceWidth + lineHeight >= shown.minX())
                cg.drawText(piece, Rect::make(x, pos.y, pieceWidth + 2 + lineHeight, lineHeight + 1), style);
            x += pieceWidth;
            at += length;
        }
    }
    if (!entry->decoration)
        return;
    // One pixel up to a font size of 14, then growing with the font: 2 at size 28.
    const double thickness = std::max(1.0, entry->font.pointSize() / 14);
    // The lines are placed from the baseline. With the box at 100, an ascent of 15 and a thickness
    // of 1, the baseline is 115, the underline starts at 116 and the strike-through at 115 - 4.5 =
    // 110.5.
    const double baseline = pos.y + entry->metrics.ascent;
    cg.setFillColor(ink);
    if (entry->decoration & litehtml::font_decoration_underline)
        cg.fillRect(Rect::make(pos.x, baseline + thickness, w, thickness));
    if (entry->decoration & litehtml::font_decoration_linethrough)
        cg.fillRect(Rect::make(pos.x, baseline - entry->metrics.ascent * 0.3, w, thickness));
    if (entry->decoration & litehtml::font_decoration_overline)
        cg.fillRect(Rect::make(pos.x, pos.y, w, thickness));
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    if (!hdc)
        return;
    Context& cg = contextOf(hdc);
    const Rect box = rectOf(marker.pos);
    if (!marker.image.empty()) {
        if (auto image = imageFor(marker.image, marker.baseurl ? marker.baseurl : ""))
            cg.drawImage(*image, box);
        return;
    }
    const Color ink = colorOf(marker.color);
    switch (marker.marker_type) {
    case litehtml::list_style_type_none:
        return;
    case litehtml::list_style_type_circle:
        cg.setStrokeColor(ink);
        cg.setLineWidth(1);
        cg.beginPath();
        // The stroke is one pixel wide and centred on its path, so half a pixel of inset keeps the
        // ink inside the box.
        cg.addEllipse(box.insetBy(0.5, 0.5));
        cg.strokePath();
        return;
    case litehtml::list_style_type_disc:
        cg.setFillColor(ink);
        cg.fillEllipse(box);
        return;
    case litehtml::list_style_type_square:
        cg.setFillColor(ink);
        cg.fillRect(box);
        return;
    // The remaining styles are numbers or letters and are drawn as text below.
    default:
        break;
    }
    auto* entry = reinterpret_cast<FontEntry*>(marker.font);
    const std::string text = markerText(marker);
    if (!entry || text.empty())
        return;
    const double width = text_width(text.c_str(), marker.font);
    TextStyle style;
    style.font = entry->font;
    style.color = ink;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::clip;
    // Ends just left of the item's text; the box's bottom is on the text's baseline area.
    const double top = box.maxY() - entry->metrics.lineHeight + entry->metrics.descent;
    // The text is placed from the right edge, so longer numbers grow to the left. With the box
    // ending at 40 and a text 12 wide, the rectangle runs from 26 to 42, which leaves 4 pixels of
    // slack against wrapping.
    cg.drawText(text, Rect::make(box.maxX() - width - 2, top, width + 4, entry->metrics.lineHeight + 1), style);
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    if (!hdc)
        return;
    Context& cg = contextOf(hdc);
    const Rect clipBox = rectOf(bg.clip_box);
    const Rect borderBox = rectOf(bg.border_box);
    // Paired with the restore at the end, so neither the box clip nor the rounded one reaches what
    // is drawn next.
    cg.save();
    cg.clipToRect(clipBox);
    // The radii belong to the border box even when the background is clipped to a smaller one; the
    // two clips intersect.
    const Radii radii = fitted(bg.border_radius, borderBox);
    if (radii.any()) {
        cg.beginPath();
        addRounded(cg, borderBox, radii);
        cg.clip();
    }
    if (bg.color.alpha > 0) {
        cg.setFillColor(colorOf(bg.color));
        // A plain rectangle is enough, as the clip set above rounds it off.
        cg.fillRect(clipBox);
    }
    auto image = bg.image.empty() ? nullptr : imageFor(bg.image, bg.baseurl);
    if (image && bg.image_size.width > 0 && bg.image_size.height > 0) {
        const double w = bg.image_size.width, h = bg.image_size.height;
        const Rect origin = rectOf(bg.origin_box);
        const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_y;
        // The position is used directly as a drawing coordinate, without adding the origin box.
        double startX = bg.position_x, startY = bg.position_y;
        // Moves the start by whole tiles to the last place at or before the clip's left edge, so
        // the pattern keeps its phase. With a start of 50, a width of 20 and the edge at 0,
        // ceil(2.5) = 3 tiles back gives -10; a start of -50 moves forward two tiles, also to -10.
        if (repeatX)
            startX -= std::ceil((startX - clipBox.minX()) / w) * w;
        if (repeatY)
            startY -= std::ceil((startY - clipBox.minY()) / h) * h;
        // Without repetition the end is one tile after the start, so the loop below runs once in
        // that direction.
        const double endX = repeatX ? clipBox.maxX() : startX + w;
        const double endY = repeatY ? clipBox.maxY() : startY + h;
        (void)origin;
        cg.setInterpolation(Interpolation::high);
        // Tiles are bounded by the clip box, so a tiny picture over a large box stays a loop of draws.
        constexpr int kMaxTiles = 10000;
        // Counts over rows and columns together, so reaching the limit ends both loops; whatever
        // is left of the box keeps just the background colour.
        int tiles = 0;
        for (double y = startY; y < endY && tiles < kMaxTiles; y += h)
            for (double x = startX; x < endX && tiles < kMaxTiles; x += w, ++tiles)
                cg.drawImage(*image, Rect::make(x, y, w, h));
    }
    cg.restore();
}

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    if (!hdc)
        return;
    Context& cg = contextOf(hdc);
    const Rect outer = rectOf(draw_pos);
    const auto& l = borders.left;
    const auto& t = borders.top;
    const auto& r = borders.right;
    const auto& b = borders.bottom;
    if (!visible(l) && !visible(t) && !visible(r) && !visible(b))
        return;
    // The inner edge lies in by the width of each visible side. A box 100 wide with 10 on the left
    // and 5 on the right leaves 85; borders thicker than the box leave zero, not a negative size.
    const Rect inner = Rect::make(outer.minX() + (visible(l) ? l.width : 0), outer.minY() + (visible(t) ? t.width : 0),
                                  std::max(0.0, outer.width() - (visible(l) ? l.width : 0) - (visible(r) ? r.width : 0)),
                                  std::max(0.0, outer.height() - (visible(t) ? t.width : 0) - (visible(b) ? b.width : 0)));
    const Radii radii = fitted(borders.radius, outer);
    // Compares the widths and the red, green and blue of the four sides; the ring below is then
    // filled in the left side's colour.
    const bool uniform = visible(l) && visible(t) && visible(r) && visible(b) && l.width == t.width &&
                         l.width == r.width && l.width == b.width && l.color.red == t.color.red &&
                         l.color.green == t.color.green && l.color.blue == t.color.blue &&
                         t.color.red == r.color.red && t.color.green == r.color.green &&
                         t.color.blue == r.color.blue && r.color.red == b.color.red &&
                         r.color.green == b.color.green && r.color.blue == b.color.blue;
    cg.save();
    if (radii.any() && uniform && l.style != litehtml::border_style_dotted && l.style != litehtml::border_style_dashed) {
        // A ring between the rounded outer edge and the inner one.
        const double w = l.width;
        // The inner curve has the outer radius less the border's width, which keeps the ring
        // evenly thick: 10 with a width of 3 gives 7. A radius smaller than the width gives a
        // square inner corner.
        Radii in = radii;
        for (double* v : {&in.tlx, &in.tly, &in.trx, &in.try_, &in.brx, &in.bry, &in.blx, &in.bly})
            *v = std::max(0.0, *v - w);
        cg.beginPath();
        addRounded(cg, outer, radii);
        addRounded(cg, inner, in);
        cg.setFillColor(colorOf(l.color));
        // Both outlines run the same way round, so a winding fill would paint the middle too. With
        // even-odd, a point inside both is crossed twice and stays empty.
        cg.fillPath(FillRule::evenOdd);
        cg.restore();
        return;
    }
    // The sides below are straight, so the outer rounding comes from this clip.
    if (radii.any()) {
        cg.beginPath();
        addRounded(cg, outer, radii);
        cg.clip();
    }
    // Each side a trapezoid, mitred into its neighbours at the corners.
    struct Side {
        // A reference, not a copy: the code below tells which side it has by comparing this
        // address with those of t, r, b and l. Points a and b are on the outer edge, c and d on
        // the inner one.
        const litehtml::border& border;
        Point a, b, c, d;
    };
    // For a box from 0 to 100 with a top border of 4 and left and right ones of 10, the top side
    // is (0,0), (100,0), (90,4), (10,4). A neighbour that is not visible has no width, so the side
    // ends square there.
    const Side sides[] = {
        {t, outer.origin, {outer.maxX(), outer.minY()}, {inner.maxX(), inner.minY()}, inner.origin},
        {r, {outer.maxX(), outer.minY()}, {outer.maxX(), outer.maxY()}, {inner.maxX(), inner.maxY()},
         {inner.maxX(), inner.minY()}},
        {b, {outer.maxX(), outer.maxY()}, {outer.minX(), outer.maxY()}, {inner.minX(), inner.maxY()},
         {inner.maxX(), inner.maxY()}},
        {l, {outer.minX(), outer.maxY()}, outer.origin, inner.origin, {inner.minX(), inner.maxY()}},
    };
    for (const Side& side : sides) {
        if (!visible(side.border))
            continue;
        Color ink = colorOf(side.border.color);
        // Light is taken to come from the top left: inset and groove darken the top and left
        // sides, outset and ridge the bottom and right ones, each colour to 0.6 of its value, so
        // 200 becomes 120. Opacity is left alone.
        if (side.border.style == litehtml::border_style_inset || side.border.style == litehtml::border_style_groove)
            ink = (&side.border == &t || &side.border == &l) ? Color::rgba(ink.red * 0.6, ink.green * 0.6, ink.blue * 0.6, ink.alpha) : ink;
        else if (side.border.style == litehtml::border_style_outset || side.border.style == litehtml::border_style_ridge)
            ink = (&side.border == &b || &side.border == &r) ? Color::rgba(ink.red * 0.6, ink.green * 0.6, ink.blue * 0.6, ink.alpha) : ink;
        if (side.border.style == litehtml::border_style_dotted || side.border.style == litehtml::border_style_dashed) {
            const double w = side.border.width;
            const bool horizontal = &side.border == &t || &side.border == &b;
            const double offset = w / 2;
            Point from = side.a, to = side.b;
            // A stroke is centred on its path, so the line moves in by half the width: a top
            // border 4 wide at y = 10 is stroked along 12 and covers 10 to 14.
            if (horizontal) {
                from.y += (&side.border == &t ? offset : -offset);
                to.y = from.y;
            } else {
                from.x += (&side.border == &l ? offset : -offset);
                to.x = from.x;
            }
            cg.setStrokeColor(ink);
            cg.setLineWidth(w);
            // Marks and gaps are equally long: the width itself for dotted, three times it for
            // dashed. A width of 2 gives 2 on and 2 off, or 6 and 6.
            const double dash = side.border.style == litehtml::border_style_dotted ? w : 3 * w;
            cg.setLineDash(0, {dash, dash});
            cg.beginPath();
            cg.moveTo(from);
            cg.lineTo(to);
            cg.strokePath();
            cg.setLineDash(0, {});
            continue;
        }
        cg.setFillColor(ink);
        cg.beginPath();
        cg.moveTo(side.a);
        cg.lineTo(side.b);
        cg.lineTo(side.c);
        cg.lineTo(side.d);
        cg.closePath();
        cg.fillPath();
    }
    cg.restore();
}

void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                             bool valid_y) {
    // litehtml names no context for clips, so the one from setDrawingContext is used. Without it
    // nothing is saved or counted, and del_clip does nothing either.
    if (!drawing_)
        return;
    constexpr double kFar = 1e7;
    Rect box = rectOf(pos);
    // An axis that is not to be clipped is stretched far beyond any page. The second step starts
    // from the result of the first, so both axes can be opened together.
    if (!valid_x)
        box = Rect::make(-kFar, box.minY(), 2 * kFar, box.height());
    if (!valid_y)
        box = Rect::make(box.minX(), -kFar, box.width(), 2 * kFar);
    // Saved before clipping, so the matching restore brings back the clip that was in force; the
    // count lets setDrawingContext undo clips still open when a draw ends.
    drawing_->save();
    ++clipDepth_;
    const Radii radii = fitted(bdr_radius, box);
    // Rounded corners need both edges in place: with an axis stretched, they would lie far away
    // from the element.
    if (radii.any() && valid_x && valid_y) {
        drawing_->beginPath();
        addRounded(*drawing_, box, radii);
        drawing_->clip();
    } else {
        drawing_->clipToRect(box);
    }
}

void HtmlContainer::del_clip() {
    // A call without an open clip is ignored; restoring anyway would take back a state that
    // set_clip did not save.
    if (!drawing_ || clipDepth_ == 0)
        return;
    --clipDepth_;
    drawing_->restore();
}

} // namespace platform::detail
