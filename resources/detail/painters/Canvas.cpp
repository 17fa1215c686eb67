/*
 * Wraps one cairo image surface and its context, and offers the shape, fill and text helpers that
 * the painters share. The constructor puts the scale into the context's matrix, so later drawing
 * is in points. roundedRect and ellipse only add to the current path; the fill helpers consume it
 * and leave their colour or gradient as the source.
 */
#include "resources/detail/painters/Canvas.h"

#include "platform/graphics/FontAliases.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace resgen {

Canvas::Canvas(int pixelWidth, int pixelHeight, double scale)
    : width_(pixelWidth), height_(pixelHeight), scale_(scale)
{
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale, scale);
}

Canvas::~Canvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::setColour(Colour c) const
{
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
}

void Canvas::clear(Colour c) const
{
    // The SOURCE operator replaces pixels, alpha included, instead of blending; the save and
    // restore keep it from leaking into later drawing.
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setColour(c);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::roundedRect(double x, double y, double w, double h, double radius) const
{
    // Caps the radius at half the shorter side: a 20 x 10 box asked for radius 8 gets 5.
    double r = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

// Draws a unit circle under a scaled matrix. The matrix is restored before the caller strokes, so
// the line keeps an even width, while the path stays in place. Neither radius may be zero, as
// cairo rejects a singular matrix.
void Canvas::ellipse(double cx, double cy, double rx, double ry) const
{
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
}

void Canvas::fillRoundedRect(double x, double y, double w, double h, double radius, Colour c) const
{
    roundedRect(x, y, w, h, radius);
    setColour(c);
    cairo_fill(cr_);
}

// The fill clears the path, so a caller that also wants an outline must add the shape again. y0
// and y1 are canvas positions, not relative to the shape.
void Canvas::verticalGradientFill(double y0, Colour top, double y1, Colour bottom) const
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr_, pattern);
    cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
}

void Canvas::text(std::string_view utf8, std::string_view fontName, double sizePt, double x, double y, double w,
                  double h, Colour colour, Align align, const Colour* outline, double outlineWidth,
                  const Colour* shadow) const
{
    PangoLayout* layout = pango_cairo_create_layout(cr_);
    // Hinting off, so text scales exactly with the canvas and 1x and 2x images match.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(layout);

    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_alignment(layout, align == Align::Left     ? PANGO_ALIGN_LEFT
                                       : align == Align::Right ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_CENTER);
    pango_layout_set_width(layout, static_cast<int>(w * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);

    platform::FontAlias alias = platform::resolveFontAlias(fontName);
    std::string family = alias.family + (alias.condensed ? " Condensed" : "") + (alias.bold ? " Bold" : "") +
                         (alias.italic ? " Italic" : "");
    double size = sizePt;
    int textW = 0, textH = 0;
    // Each failed attempt cuts the size by 8%: 12 becomes 11.04, then 10.16. Once the size is
    // under 4 the loop gives up, and the text may still overflow the box.
    for (int attempt = 0; attempt < 40; ++attempt) {
        PangoFontDescription* description = pango_font_description_from_string(family.c_str());
        pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        textW = logical.width;
        textH = logical.height;
        int words = 1 + static_cast<int>(std::count(utf8.begin(), utf8.end(), ' '));
        // Word wrapping never splits a word, so a long one can stick out of the box; the width
        // test catches that.
        bool fits = textH <= h && textW <= w + 0.5 && pango_layout_get_line_count(layout) <= words;
        if (fits || size < 4)
            break;
        size *= 0.92;
    }
    double top = y + (h - textH) / 2;

    cairo_save(cr_);
    if (shadow) {
        cairo_move_to(cr_, x + 0.0, top + std::max(1.0, size * 0.06));
        pango_cairo_layout_path(cr_, layout);
        setColour(*shadow);
        cairo_fill(cr_);
    }
    cairo_move_to(cr_, x, top);
    pango_cairo_layout_path(cr_, layout);
    // The outline goes first and the fill covers its inner half, so the letters keep their full
    // weight.
    if (outline && outlineWidth > 0) {
        setColour(*outline);
        cairo_set_line_width(cr_, outlineWidth);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr_);
    }
    setColour(colour);
    cairo_fill(cr_);
    cairo_restore(cr_);
    g_object_unref(layout);
}

} // namespace resgen
