#pragma once

// Context's private state, shared by its source files; never included from outside the library.

#include "platform/graphics/Context.h"
#include "platform/graphics/ScaledPictureCache.h"
#include "platform/graphics/detail/CairoSupport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

namespace detail {

inline bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

inline bool finite(const Rect& r) {
    return finite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

inline cairo_fill_rule_t cairoFillRule(FillRule rule) {
    return rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

} // namespace detail

// A clip to a mask image: drawing after it goes into a group that starts as a copy of what is
// below, and the matching restore() puts the group back through the mask (outside the mask the
// old pixels stay), so blend modes inside see the real destination.
struct MaskClip {
    std::shared_ptr<cairo_surface_t> group; // the group's own surface (device offset included)
    std::shared_ptr<cairo_surface_t> mask;  // alpha-only, in device space, zero outside the clip of its time
};

struct ContextState {
    enum class FillKind { solid, pattern };
    FillKind fillKind = FillKind::solid;
    Color fillColor = Color::black();
    std::shared_ptr<cairo_pattern_t> fillPattern;
    Color strokeColor = Color::black();
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    double miterLimit = 10;
    double dashPhase = 0;
    std::vector<double> dash;
    double alpha = 1;
    BlendMode blendMode = BlendMode::normal;
    bool hasShadow = false;
    Size shadowOffset;
    double shadowBlur = 0;
    Color shadowColor;
    Interpolation interpolation = Interpolation::medium;
    // A transform made the space singular: nothing is drawn until the restore.
    bool degenerate = false;
    std::vector<MaskClip> masks; // mask clips begun since this state's save
};

struct Context::Impl {
    PixelBuffer pixels; // the canvas's words (pool storage), drawn through surface
    detail::SurfacePtr surface;
    detail::CairoPtr cr;
    int width = 0;
    int height = 0;
    double scale = 1;
    std::vector<ContextState> states{ContextState{}};
    detail::SurfacePtr flattened; // what pixels() shows while mask clips are open
    std::unique_ptr<ScaledPictureCache> shrunk; // set by keepScaledPictures()

    Impl(int pixelWidth, int pixelHeight, double scale);
    // A canvas starting as a copy of the words (rows of pixelWidth words) rather than transparent.
    Impl(int pixelWidth, int pixelHeight, double scale, const std::uint32_t* initial, int initialRowWords);

    ContextState& state() { return states.back(); }
    // Prepends step to the transform, unless that makes the space singular.
    void transform(const cairo_matrix_t& step);
    bool hasOpenMasks() const;

    // Runs a drawing step on the context, with the shadow first when one is set. op draws with
    // the state's alpha on whatever cairo_t it is given (the context's, or a scratch one for the
    // shadow); userExtents bound what it draws, in user space.
    using Op = std::function<void(cairo_t*)>;
    void perform(const Op& op, const Rect& userExtents);
    void drawShadow(const Op& op, const Rect& userExtents);

    // Applies the state's line style to cr.
    void applyStroke(cairo_t* target) const;
    // Sets the fill paint (colour or gradient) as cr's source; true when it carries alpha already.
    bool setFillSource(cairo_t* target) const;
    // Fills cr's current path (which it uses up) with the fill paint and the state's alpha.
    void fillCurrentPath(cairo_t* target, cairo_fill_rule_t rule) const;

    void drawImageOp(cairo_t* target, const Image& image, const Rect& rect) const;
    // The kept copy of the image at the whole pixels dest covers on target, when it has one.
    std::shared_ptr<Image> shrunkCopy(cairo_t* target, const Image& image, const Rect& dest) const;
    void drawImageSlice(cairo_t* target, const Image& image, const Rect& source, const Rect& dest,
                        bool snapEdges) const;

    static Rect userRect(double x0, double y0, double x1, double y1);
    detail::SurfacePtr flatten() const;
    void closeMask();
};

} // namespace platform
