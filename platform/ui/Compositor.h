#pragma once

// Compositor: draws a window's view tree with the graphics Context, on demand.
//
// Each view is drawn in its superview's space moved by its centre, transform and bounds: its
// background colour, then its layer contents under its content mode, then its draw() hook, then
// its subviews in order, each with the product of the alphas above it, clipped to the bounds when
// clipsToBounds is set. Hidden views and views below alpha 0.001 are skipped with their subtrees.
// Each view is drawn as presented at the clock's time (View::presentation): where its running
// animations have it. A frame is due while any animation runs past the last frame drawn.
//
// The compositor keeps one canvas for its window and draws each frame into it (a fresh canvas a
// frame costs far more), so renderFrame() returns pixels without copies. A presenter calls
// updateFrame() instead: where everything that changed since the kept frame lies within
// rectangles the window knows (Window::changedSince) and no animation runs, it redraws only the
// whole pixels of those rectangles (the same pixels a whole frame has at a whole-number scale;
// pictures resampled to a fractional scale may differ in their last bit there). Snapshots are
// whole frames. Main thread only.
//
//   Compositor compositor(window);
//   if (compositor.needsFrame(scale)) present(compositor.renderFrame(scale), compositor.pixelWidth(), ...);
//   compositor.snapshot()->encodePng();

#include "platform/core/Value.h"
#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Context;
class Image;
class View;
class Window;
struct Error;

class Compositor {
public:
    explicit Compositor(std::weak_ptr<Window> window);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // True when the window changed since the last frame at this scale (0: the screen's).
    bool needsFrame(double scale = 0) const;
    // Lays the window out and draws it at the scale (0: the screen's) over black. The pixels are
    // premultiplied ARGB32, pixelWidth() words a row, valid until the next call; null without a
    // window.
    const std::uint32_t* renderFrame(double scale = 0);
    // renderFrame() for a presenter: only what changed since the last frame, where it can tell.
    const std::uint32_t* updateFrame(double scale = 0);
    int pixelWidth() const;
    int pixelHeight() const;
    // The pixels the last frame drew anew: the whole canvas, or the part that changed (empty when
    // nothing did). Whole pixels, within the canvas.
    Rect lastDrawnPixels() const { return lastDrawn_; }
    // The bytes of the pictures kept at the window's size (Context::keepScaledPictures): what
    // the pictures shown take once more, a quarter of a 2x picture in a 1x window.
    std::size_t keptPictureBytes() const;

    // The window as an image at the scale (0: the screen's): the kept frame when it is current,
    // else a new rendering.
    std::shared_ptr<Image> snapshot(double scale = 0);
    // A snapshot saved as PNG, atomically. False (with the error) when there is nothing to save or
    // the file cannot be written.
    bool writePng(const std::string& path, Error* error = nullptr);

    // Any view's own bounds and subviews (wherever it sits) into a new image: its pixel size is
    // the bounds' size times scale (0: the screen's). A window is drawn over black. The image owns
    // the canvas it was drawn on: nothing is copied.
    static std::shared_ptr<Image> renderView(View& view, double scale = 0);
    // Draws view and its subtree into context, whose current space is the view's superview's.
    static void drawView(Context& context, View& view, double inheritedAlpha = 1);

private:
    const std::uint32_t* draw(double scale, bool changesOnly);

    std::weak_ptr<Window> window_;
    std::unique_ptr<Context> context_;
    // The window size the canvas was made for (its own size is whole pixels over the scale).
    Size canvasSize_;
    std::uint64_t generation_ = 0;
    double renderedAt_ = 0; // the clock's monotonic time of the last frame
    Rect lastDrawn_;
};

} // namespace platform
