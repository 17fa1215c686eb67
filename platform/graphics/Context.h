#pragma once

// Context: a drawing surface on cairo, sized in points at a scale (pixels = points x scale, rounded
// up), origin at the top left, y growing downwards. Drawing is in points; makeImage() renders what
// was drawn into an Image of the context's scale, takeImage() hands it over when the context is
// done. The canvas's words come from the PixelBuffer pool, so a new context of a size drawn before
// reuses warm memory.
//
//   Context cg({320, 480}, 2);
//   cg.setFillColor(Color::white());
//   cg.fillRect(Rect::make(0, 0, 320, 480));
//   cg.save();
//   cg.setShadow({0, 1}, 3, Color::black().withAlpha(0.8));
//   cg.drawText("Hello", Rect::make(10, 10, 300, 40), {.font = Font::boldSystemFont(18)});
//   cg.restore();
//   auto image = cg.takeImage();
//
// The state (colours, line style, alpha, blend mode, shadow, interpolation, transform, clip) is
// saved and restored as a whole. Shadows follow the platform: offset and blur in points, not
// affected by the transform, blur drawn as a gaussian of deviation blur / 2. A context is used by
// one thread at a time.

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

enum class BlendMode {
    normal, multiply, screen, overlay, darken, lighten, colorDodge, colorBurn, softLight, hardLight,
    difference, exclusion, hue, saturation, color, luminosity,
    clear, copy, sourceIn, sourceOut, sourceAtop, destinationOver, destinationIn, destinationOut,
    destinationAtop, xorMode, plusLighter,
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };
enum class FillRule { nonZero, evenOdd };
enum class TextDrawingMode { fill, stroke, fillStroke };

struct GradientStop {
    double location = 0; // 0..1 along the gradient
    Color color;
};
using Gradient = std::vector<GradientStop>;

struct TextStyle {
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::left;
    LineBreakMode lineBreakMode = LineBreakMode::wordWrap;
    int numberOfLines = 0; // 0: as many as the rectangle holds
    double lineSpacing = 0;
    // Stroking uses the context's stroke colour, line width and join, as the platform's text
    // drawing modes do.
    TextDrawingMode drawingMode = TextDrawingMode::fill;
};

class Context {
public:
    // A transparent canvas.
    Context(Size size, double scale = 1);
    // A canvas holding a copy of the image, at its scale.
    explicit Context(const Image& initial);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const;
    Size size() const;

    // ---- state
    void save();
    // Ends the clips and state changes since the matching save(); an unmatched restore is ignored.
    void restore();

    // ---- transform (applied before the current one, as the platform's CTM calls are)
    void translateBy(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotateBy(double angle);
    void concat(const AffineTransform& transform);
    // User space to the context's points.
    AffineTransform ctm() const;

    // ---- path (in user space at the time each element is added; filling or stroking uses it up)
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    // Angles in radians from the x axis; clockwise on screen when clockwise is true.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, double radius);
    void addEllipse(const Rect& rect);
    void closePath();
    bool hasPath() const;

    // ---- paint and line style
    void setFillColor(Color color);
    void setFillLinearGradient(const Gradient& gradient, Point start, Point end);
    void setFillRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                               double endRadius);
    void setStrokeColor(Color color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Empty lengths: solid lines.
    void setLineDash(double phase, const std::vector<double>& lengths);
    // Multiplies everything drawn.
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setShadow(Size offset, double blur, Color color);
    void clearShadow();
    void setInterpolation(Interpolation interpolation);

    // ---- drawing
    void fillPath(FillRule rule = FillRule::nonZero);
    void strokePath();
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    // Makes the rectangle transparent, whatever the blend mode.
    void clearRect(const Rect& rect);
    // Stretchable images are drawn in nine slices.
    void drawImage(const Image& image, const Rect& rect);
    // At the image's own size in points.
    void drawImage(const Image& image, Point origin);
    // For a canvas drawn again and again: each picture drawn smaller than its pixels onto whole
    // pixels is kept at that size (ScaledPictureCache), so the next time it is copied rather than
    // resampled, with the same pixels. Copies end with their pictures, and at a sweep with
    // unasked set (after a frame that drew everything shown) when that frame did not draw them.
    void keepScaledPictures();
    void sweepScaledPictures(bool unasked);
    // The bytes the kept copies take.
    std::size_t scaledPictureBytes() const;
    // Laid out by TextLayout with the standard measurer from the rectangle's top, each line
    // aligned in the rectangle's width. Returns the layout drawn.
    TextLayout drawText(std::string_view text, const Rect& rect, const TextStyle& style);

    // ---- clipping (intersects the current clip; ends at restore())
    void clipToRect(const Rect& rect);
    // The current path becomes the clip (and is used up).
    void clip(FillRule rule = FillRule::nonZero);
    // Only where the mask image, drawn into rect, has coverage (its alpha) is drawn from now on.
    void clipToMask(const Image& mask, const Rect& rect);
    // In user space.
    Rect clipBoundingBox() const;

    // ---- results
    // A copy of what was drawn; the context goes on as it was.
    std::shared_ptr<Image> makeImage();
    // What was drawn, handed over without a copy (a canvas is megabytes): for a caller done with
    // the context. The context is left an empty 0 x 0 canvas on which drawing does nothing.
    std::shared_ptr<Image> takeImage();
    // The pixels as drawn so far (premultiplied ARGB32, pixelWidth() words a row), valid until the
    // next drawing call; for presenting a frame without a copy.
    const std::uint32_t* pixels();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
