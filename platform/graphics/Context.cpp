/*
 * Draws paths onto a cairo image surface in points, keeping a stack of ContextState for paint,
 * stroke, alpha, shadow and masks beside cairo's own state. Most style setters only record values;
 * fillPath() and strokePath() measure the current path, copy it, empty it, and hand perform() a
 * step that replays the copy with the recorded style. save() and restore() move both stacks
 * together. Coordinates and sizes that are not finite are caught before they reach cairo, because
 * a cairo error sticks and ends all later drawing on that context.
 */
#include "platform/graphics/Context.h"

#include "platform/graphics/detail/ContextImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {

using detail::cairoFillRule;
using detail::finite;

namespace {

constexpr int kMaxSurfaceSide = 32767; // cairo's image surface limit

// Rounds up so that a partly covered pixel is kept: 10.2 points at scale 2 is 20.4, so 21 pixels.
// The tiny subtraction absorbs rounding noise, so 30.000000000000004 gives 30 and not 31. A NaN,
// infinite, zero or negative size gives 0.
int pixelsFor(double points, double scale) {
    const double pixels = std::ceil(points * scale - 1e-9);
    if (!std::isfinite(pixels) || pixels <= 0)
        return 0;
    return static_cast<int>(std::min(pixels, static_cast<double>(kMaxSurfaceSide)));
}

// The scale is later a divisor in size() and ctm(), so it must be finite and above zero.
double saneScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::colorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::colorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::softLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::hardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::sourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::sourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::sourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::destinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::destinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::destinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::destinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::xorMode: return CAIRO_OPERATOR_XOR;
    case BlendMode::plusLighter: return CAIRO_OPERATOR_ADD;
    }
    // Reached only by a value that matches no case; it then draws as normal does.
    return CAIRO_OPERATOR_OVER;
}

// Takes over the caller's reference to the pattern and frees it with the last holder. The stops
// carry only their own alpha; the context's alpha is added at fill time by fillCurrentPath().
std::shared_ptr<cairo_pattern_t> sharedPattern(cairo_pattern_t* pattern, const Gradient& gradient) {
    for (const GradientStop& stop : gradient)
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), stop.color.red,
                                          stop.color.green, stop.color.blue, stop.color.alpha);
    // Beyond its ends a gradient goes on in the colour of its nearest end stop.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    return std::shared_ptr<cairo_pattern_t>(pattern, cairo_pattern_destroy);
}

// Canvases up to the pool's size draw into pool words; a larger one is cairo's own, whose pages
// stay untouched until drawn into.
bool pooledCanvas(int width, int height) {
    // Widened before multiplying: 32767 * 32767 * 4 is 4294705156, too much for an int. An empty
    // canvas counts as not pooled.
    const auto bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    return bytes > 0 && bytes <= PixelBuffer::kPoolCapacityBytes;
}

PixelBuffer canvasWords(int width, int height) {
    if (!pooledCanvas(width, height))
        return {};
    // The words hold leftovers at first, so one of the Impl constructors must clear them or copy
    // over every one.
    return PixelBuffer::uninitialized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// A surface over the words (made transparent unless the caller fills them), or cairo's own (an
// empty one, a huge one, or the error surface it makes when even that memory is not there, which
// draws nothing).
detail::SurfacePtr canvasSurface(PixelBuffer& pixels, int width, int height, bool clear) {
    if (pixels.empty())
        return detail::SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    return clear ? detail::clearSurfaceOver(pixels, width, height)
                 : detail::surfaceOver(pixels, width, height);
}

} // namespace

// ---- construction

Context::Impl::Impl(int pixelWidth, int pixelHeight, double s)
    : pixels(canvasWords(pixelWidth, pixelHeight)),
      surface(canvasSurface(pixels, pixelWidth, pixelHeight, true)), cr(cairo_create(surface.get())),
      width(pixelWidth), height(pixelHeight), scale(s) {
    cairo_scale(cr.get(), scale, scale);
}

Context::Impl::Impl(int pixelWidth, int pixelHeight, double s, const std::uint32_t* initial,
                    int initialRowWords)
    : pixels(canvasWords(pixelWidth, pixelHeight)),
      surface(canvasSurface(pixels, pixelWidth, pixelHeight, false)), cr(cairo_create(surface.get())),
      width(pixelWidth), height(pixelHeight), scale(s) {
    cairo_scale(cr.get(), scale, scale);
    // Every word is copied over below, which leaves cairo taking the canvas as drawn on.
    cairo_surface_flush(surface.get());
    // The data is null on an error surface, and the loop then copies nothing. Rows are copied one
    // by one because the two sides may have rows of different length: stride counts bytes,
    // initialRowWords counts 32-bit words.
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; data && y < height; ++y)
        std::memcpy(data + static_cast<std::size_t>(y) * stride,
                    initial + static_cast<std::size_t>(y) * initialRowWords,
                    static_cast<std::size_t>(width) * 4);
    // Cairo must be told that the pixels changed behind its back, or it may go on using what it
    // knew of them before.
    cairo_surface_mark_dirty(surface.get());
}

Context::Context(Size size, double scale)
    : impl_(std::make_unique<Impl>(pixelsFor(size.width, saneScale(scale)), pixelsFor(size.height, saneScale(scale)),
                                   saneScale(scale))) {}

// The side is capped but the row length is passed uncapped, so an image wider than the limit loses
// its right edge and its rows still line up.
Context::Context(const Image& initial)
    : impl_(std::make_unique<Impl>(std::min(initial.pixelWidth(), kMaxSurfaceSide),
                                   std::min(initial.pixelHeight(), kMaxSurfaceSide), initial.scale(),
                                   initial.pixels(), initial.pixelWidth())) {}

Context::~Context() = default;

// The cache exists only after this call, and calling again keeps the one there is. Without it
// sweeping does nothing and the byte count is 0.
void Context::keepScaledPictures() {
    if (!impl_->shrunk)
        impl_->shrunk = std::make_unique<ScaledPictureCache>();
}

void Context::sweepScaledPictures(bool unasked) {
    if (impl_->shrunk)
        impl_->shrunk->sweep(unasked);
}

std::size_t Context::scaledPictureBytes() const {
    return impl_->shrunk ? impl_->shrunk->bytes() : 0;
}

int Context::pixelWidth() const { return impl_->width; }
int Context::pixelHeight() const { return impl_->height; }
double Context::scale() const { return impl_->scale; }
// Worked back from whole pixels, so it can exceed the size asked for: 10.2 points at scale 2
// became 21 pixels and reads as 10.5.
Size Context::size() const { return {impl_->width / impl_->scale, impl_->height / impl_->scale}; }

// ---- state

void Context::save() {
    cairo_save(impl_->cr.get());
    ContextState copy = impl_->state();
    // Masks belong to the level that opened them. If the copy kept them, the matching restore()
    // would close the outer level's masks too.
    copy.masks.clear();
    impl_->states.push_back(std::move(copy));
}

// A restore without a matching save does nothing, which keeps the bottom state in place for
// everything that reads the top of the stack. Popping also brings back the outer level's
// degenerate flag, so drawing can resume after a singular transform.
void Context::restore() {
    if (impl_->states.size() <= 1)
        return;
    // The masks go first, while the state that lists them is still on the stack.
    while (!impl_->state().masks.empty())
        impl_->closeMask();
    impl_->states.pop_back();
    cairo_restore(impl_->cr.get());
}

// ---- transform

void Context::Impl::transform(const cairo_matrix_t& step) {
    cairo_t* c = cr.get();
    cairo_matrix_t m;
    cairo_get_matrix(c, &m);
    cairo_matrix_t next;
    // The new step acts on points before the matrix already there: at scale 2, translateBy(5, 0)
    // moves x0 by 10 pixels.
    cairo_matrix_multiply(&next, &step, &m);
    const double det = next.xx * next.yy - next.xy * next.yx;
    // Cairo refuses a singular matrix for good; the platform draws nothing instead.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(next.x0) || !std::isfinite(next.y0)) {
        // The matrix stays at its last usable value. The flag is what makes fills, strokes and
        // clears return early, until restore() pops this state.
        state().degenerate = true;
        return;
    }
    cairo_set_matrix(c, &next);
}

void Context::translateBy(double tx, double ty) {
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, tx, ty);
    impl_->transform(m);
}

void Context::scaleBy(double sx, double sy) {
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    impl_->transform(m);
}

void Context::rotateBy(double angle) {
    cairo_matrix_t m;
    cairo_matrix_init_rotate(&m, angle);
    impl_->transform(m);
}

void Context::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    // Cairo takes its matrix as xx, yx, xy, yy, x0, y0, the same order as a to ty here.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    impl_->transform(m);
}

// Gives the transform in points, without the pixel scale applied at construction. At scale 2 a
// move by 5 is stored as x0 = 10 and comes back as 5; a new context gives the identity.
AffineTransform Context::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr.get(), &m);
    const double s = impl_->scale;
    return {m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

// ---- path

void Context::beginPath() { cairo_new_path(impl_->cr.get()); }

// Points go through the matrix in force at this call, so a later transform does not move what is
// already in the path. A point that is not finite is skipped and the path stays as it was.
void Context::moveTo(Point p) {
    if (finite(p))
        cairo_move_to(impl_->cr.get(), p.x, p.y);
}

void Context::lineTo(Point p) {
    if (finite(p))
        cairo_line_to(impl_->cr.get(), p.x, p.y);
}

void Context::curveTo(Point c1, Point c2, Point end) {
    if (finite(c1) && finite(c2) && finite(end))
        cairo_curve_to(impl_->cr.get(), c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

// Cairo has only cubic curves, so each cubic control point is set two thirds of the way from an
// end to the quadratic one. With x running from 0 over control 3 to 6, they fall on 2 and 4.
void Context::quadCurveTo(Point c, Point end) {
    if (!finite(c) || !finite(end))
        return;
    cairo_t* cr = impl_->cr.get();
    // With no current point the curve starts at its own control point.
    double x0 = c.x, y0 = c.y;
    if (cairo_has_current_point(cr))
        cairo_get_current_point(cr, &x0, &y0);
    // The cubic with the same curve.
    cairo_curve_to(cr, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0), end.x + 2.0 / 3 * (c.x - end.x),
                   end.y + 2.0 / 3 * (c.y - end.y), end.x, end.y);
}

void Context::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    if (!finite(center) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    // A negative radius is an error to cairo, so it becomes 0.
    radius = std::max(0.0, radius);
    // Angles grow clockwise on a screen whose y axis points down.
    if (clockwise)
        cairo_arc(impl_->cr.get(), center.x, center.y, radius, startAngle, endAngle);
    else
        cairo_arc_negative(impl_->cr.get(), center.x, center.y, radius, startAngle, endAngle);
}

void Context::addRect(const Rect& rect) {
    if (finite(rect) && !rect.isNull())
        cairo_rectangle(impl_->cr.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void Context::addRoundedRect(const Rect& rect, double radius) {
    if (!finite(rect) || rect.isNull())
        return;
    const Rect r = rect.standardized();
    // At most half the shorter side, so that neighbouring corners meet without overlapping: a 100
    // by 40 rectangle asked for 30 gets 20. A radius that is not finite counts as 0 and gives
    // square corners.
    const double rad = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(r.width(), r.height()) / 2);
    if (rad <= 0) {
        addRect(r);
        return;
    }
    cairo_t* cr = impl_->cr.get();
    constexpr double pi = std::numbers::pi;
    // Without a new sub-path cairo would draw a line from the last point to the first corner.
    cairo_new_sub_path(cr);
    // Starts at the top right corner and runs clockwise; cairo adds the straight sides between the
    // arcs itself.
    cairo_arc(cr, r.maxX() - rad, r.minY() + rad, rad, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - rad, r.maxY() - rad, rad, 0, pi / 2);
    cairo_arc(cr, r.minX() + rad, r.maxY() - rad, rad, pi / 2, pi);
    cairo_arc(cr, r.minX() + rad, r.minY() + rad, rad, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void Context::addEllipse(const Rect& rect) {
    // An empty rectangle must stop here, since scaling by a zero width or height below would put
    // cairo into its error state.
    if (!finite(rect) || rect.isEmpty())
        return;
    const Rect r = rect.standardized();
    cairo_t* cr = impl_->cr.get();
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_new_sub_path(cr);
    cairo_translate(cr, r.midX(), r.midY());
    // The ellipse is a unit circle drawn under a stretched matrix: 40 by 20 scales by 20 and 10.
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // The points are already stored, so the old matrix can return now; left in place, the stretch
    // would distort later strokes and points.
    cairo_set_matrix(cr, &saved);
    cairo_close_path(cr);
}

void Context::closePath() { cairo_close_path(impl_->cr.get()); }

// Copies the whole path just to see whether it has elements, so the cost grows with the path.
bool Context::hasPath() const {
    cairo_path_t* path = cairo_copy_path(impl_->cr.get());
    const bool any = path->num_data > 0;
    cairo_path_destroy(path);
    return any;
}

// ---- paint and line style

void Context::setFillColor(Color color) {
    impl_->state().fillKind = ContextState::FillKind::solid;
    impl_->state().fillColor = color;
    // Lets go of a gradient that will not be used again by this state; saved states keep their own
    // reference.
    impl_->state().fillPattern.reset();
}

// A bad end point leaves the earlier fill in force. The points are read in the coordinates in
// force when the fill is drawn, since cairo ties a pattern to the matrix at cairo_set_source().
void Context::setFillLinearGradient(const Gradient& gradient, Point start, Point end) {
    if (!finite(start) || !finite(end))
        return;
    impl_->state().fillKind = ContextState::FillKind::pattern;
    impl_->state().fillPattern = sharedPattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), gradient);
}

void Context::setFillRadialGradient(const Gradient& gradient, Point c0, double r0, Point c1, double r1) {
    if (!finite(c0) || !finite(c1) || !std::isfinite(r0) || !std::isfinite(r1))
        return;
    impl_->state().fillKind = ContextState::FillKind::pattern;
    impl_->state().fillPattern = sharedPattern(
        cairo_pattern_create_radial(c0.x, c0.y, std::max(0.0, r0), c1.x, c1.y, std::max(0.0, r1)), gradient);
}

void Context::setStrokeColor(Color color) { impl_->state().strokeColor = color; }

void Context::setLineWidth(double width) {
    // A width of 0, which negative ones become, makes strokePath() draw nothing; one that is not
    // finite falls back to 1.
    impl_->state().lineWidth = std::isfinite(width) ? std::max(0.0, width) : 1.0;
}

void Context::setLineCap(LineCap cap) { impl_->state().lineCap = cap; }
void Context::setLineJoin(LineJoin join) { impl_->state().lineJoin = join; }

void Context::setMiterLimit(double limit) {
    impl_->state().miterLimit = std::isfinite(limit) ? std::max(1.0, limit) : 10.0;
}

void Context::setLineDash(double phase, const std::vector<double>& lengths) {
    double total = 0;
    bool valid = std::isfinite(phase);
    for (double l : lengths) {
        // One bad length spoils the whole dash.
        valid = valid && std::isfinite(l) && l >= 0;
        total += l;
    }
    // Cairo fails for good on a dash of negative or all-zero lengths; such a dash draws solid.
    if (!valid || total <= 0) {
        impl_->state().dash.clear();
        impl_->state().dashPhase = 0;
        return;
    }
    impl_->state().dash = lengths;
    impl_->state().dashPhase = phase;
}

void Context::setAlpha(double alpha) {
    // Only recorded here; solid colours multiply it in, so a colour of alpha 0.5 under 0.5 draws
    // at 0.25.
    impl_->state().alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
}

void Context::setBlendMode(BlendMode mode) {
    impl_->state().blendMode = mode;
    // The operator is the one style value passed to cairo at once. It stays in step with the
    // recorded mode because save() and restore() cover both.
    cairo_set_operator(impl_->cr.get(), cairoOperator(mode));
}

void Context::setShadow(Size offset, double blur, Color color) {
    ContextState& s = impl_->state();
    // A fully transparent colour or an offset that is not finite switches the shadow off.
    s.hasShadow = std::isfinite(offset.width) && std::isfinite(offset.height) && color.alpha > 0;
    s.shadowOffset = offset;
    s.shadowBlur = std::isfinite(blur) ? std::max(0.0, blur) : 0.0;
    s.shadowColor = color;
}

void Context::clearShadow() { impl_->state().hasShadow = false; }

void Context::setInterpolation(Interpolation interpolation) { impl_->state().interpolation = interpolation; }

// Runs twice for a stroke: on the context's own cairo_t to measure, and on the target that draws.
void Context::Impl::applyStroke(cairo_t* target) const {
    const ContextState& s = states.back();
    cairo_set_line_width(target, s.lineWidth);
    cairo_set_line_cap(target, s.lineCap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                               : s.lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                              : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(target, s.lineJoin == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                : s.lineJoin == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(target, s.miterLimit);
    // A count of 0 turns dashing off, so a target never keeps an earlier dash.
    cairo_set_dash(target, s.dash.data(), static_cast<int>(s.dash.size()), s.dashPhase);
    const Color& c = s.strokeColor;
    cairo_set_source_rgba(target, c.red, c.green, c.blue, c.alpha * s.alpha);
}

// Answers whether the context's alpha is already in the source. A colour can carry it; a shared
// gradient cannot without being changed for its other holders, so the caller has to apply it.
bool Context::Impl::setFillSource(cairo_t* target) const {
    const ContextState& s = states.back();
    if (s.fillKind == ContextState::FillKind::pattern && s.fillPattern) {
        cairo_set_source(target, s.fillPattern.get());
        return false;
    }
    const Color& c = s.fillColor;
    cairo_set_source_rgba(target, c.red, c.green, c.blue, c.alpha * s.alpha);
    return true;
}

void Context::Impl::fillCurrentPath(cairo_t* target, cairo_fill_rule_t rule) const {
    cairo_set_fill_rule(target, rule);
    const bool alphaApplied = setFillSource(target);
    const double alpha = states.back().alpha;
    if (alphaApplied || alpha >= 1) {
        cairo_fill(target);
        return;
    }
    // A gradient under partial alpha cannot go through cairo_fill(), which takes no alpha. The
    // path becomes a clip and the gradient is painted through it; save and restore keep that clip
    // from limiting later drawing.
    cairo_save(target);
    cairo_clip(target);
    cairo_paint_with_alpha(target, alpha);
    cairo_restore(target);
}

// ---- drawing with paths

Rect Context::Impl::userRect(double x0, double y0, double x1, double y1) {
    return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

void Context::fillPath(FillRule rule) {
    cairo_t* cr = impl_->cr.get();
    if (impl_->state().degenerate) {
        // The path is used up even when nothing is drawn, so the next one starts empty as it would
        // after a real fill.
        cairo_new_path(cr);
        return;
    }
    double x0, y0, x1, y1;
    cairo_set_fill_rule(cr, cairoFillRule(rule));
    // Measured while the path is still in place and after the rule is set, as the rule decides
    // which parts count as inside.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // The copy holds user coordinates, which the replay puts through the target's matrix.
    std::shared_ptr<cairo_path_t> path(cairo_copy_path(cr), cairo_path_destroy);
    cairo_new_path(cr);
    const cairo_fill_rule_t cairoRule = cairoFillRule(rule);
    // The step captures locals by reference, so it may only run before this call returns.
    impl_->perform(
        [&](cairo_t* target) {
            cairo_new_path(target);
            cairo_append_path(target, path.get());
            impl_->fillCurrentPath(target, cairoRule);
        },
        Impl::userRect(x0, y0, x1, y1));
}

void Context::strokePath() {
    cairo_t* cr = impl_->cr.get();
    // A zero width would leave nothing to see, so it skips the work but still uses up the path.
    if (impl_->state().degenerate || impl_->state().lineWidth <= 0) {
        cairo_new_path(cr);
        return;
    }
    // Must come before measuring: width, caps, joins and dashes all change how far the stroke
    // reaches.
    impl_->applyStroke(cr);
    double x0, y0, x1, y1;
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    std::shared_ptr<cairo_path_t> path(cairo_copy_path(cr), cairo_path_destroy);
    cairo_new_path(cr);
    impl_->perform(
        [&](cairo_t* target) {
            cairo_new_path(target);
            cairo_append_path(target, path.get());
            impl_->applyStroke(target);
            cairo_stroke(target);
        },
        Impl::userRect(x0, y0, x1, y1));
}

// Replaces any path being built. A rectangle that addRect() turns away leaves the path empty, so
// nothing is filled.
void Context::fillRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
}

void Context::strokeRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

void Context::fillEllipse(const Rect& rect) {
    beginPath();
    addEllipse(rect);
    fillPath();
}

// Works on the canvas directly and not through perform(), so alpha, shadow and blend mode play no
// part; the clip still holds.
void Context::clearRect(const Rect& rect) {
    if (impl_->state().degenerate || !finite(rect))
        return;
    cairo_t* cr = impl_->cr.get();
    cairo_save(cr);
    // The path is not part of what cairo_save() keeps, so a path being built is lost here.
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    // Puts the operator back, so cairo again agrees with the recorded blend mode.
    cairo_restore(cr);
}

} // namespace platform
