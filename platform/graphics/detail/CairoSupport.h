#pragma once

// Cairo helpers shared by the library's sources; never included from outside the library.

#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBuffer.h"

#include <cairo.h>

#include <memory>

namespace platform::detail {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

// A surface reading the image's pixels in place; cairo only reads from it (it is a source), and it
// must not outlive the image.
SurfacePtr borrowSurface(const Image& image);

// An ARGB32 surface drawing into the buffer's width x height words (rows without padding, as
// images have them) as they are. The buffer must outlive the surface; finish the surface before
// handing the words on.
SurfacePtr surfaceOver(PixelBuffer& pixels, int width, int height);
// The same made transparent, in the state of a new surface cairo allocates itself.
SurfacePtr clearSurfaceOver(PixelBuffer& pixels, int width, int height);

// A new image holding a copy of the surface's pixels.
std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale);

cairo_filter_t cairoFilter(Interpolation interpolation);

// A resize's paint: the image scaled by (sx, sy) replaces what cr draws to (within its clip), with
// the interpolation's filter and the borders padded, which keeps them opaque where filtering would
// blend them with transparency.
void paintResized(cairo_t* cr, const Image& image, double sx, double sy, Interpolation interpolation);

} // namespace platform::detail
