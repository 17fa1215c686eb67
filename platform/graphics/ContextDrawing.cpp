// Context: images, text and shadows.

#include "platform/graphics/Context.h"

#include "platform/graphics/PangoTextMeasurer.h"
#include "platform/graphics/detail/ContextImpl.h"
#include "platform/graphics/detail/PangoSupport.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// A thread keeps its blur buffer for the next shadow up to this many values (4 MB).
constexpr std::size_t kKeptBlurValues = std::size_t(1) << 20;

// Three passes of a box blur approach a gaussian of the given deviation (in pixels).
// std::clamp(std::lround(v), 0, 255) without the library call: v + 0.5 is exact in double, and
// below 0 both give 0.
unsigned char roundedAlpha(float v) {
    const double up = static_cast<double>(v) + 0.5;
    // Written as a negation so that NaN also gives 0. The blur's running sums can end slightly
    // below zero.
    if (!(up > 0))
        return 0;
    return up >= 255 ? 255 : static_cast<unsigned char>(static_cast<int>(up));
}

// Blurs in place, rows first and then columns. A box of 2r + 1 values has variance ((2r + 1)² - 1)
// / 12; setting three of them equal to sigma² gives the radius. For sigma 3 that is (sqrt(37) - 1)
// / 2 = 2.54, rounded to 3. Below a sigma of about 0.87 the radius is 0 and the values stay as
// they are.
void blurAlpha(std::vector<float>& values, int width, int height, double sigma) {
    const int radius = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius <= 0)
        return;
    // The divisor is the full window even at the borders, so values outside the buffer count as
    // zero.
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    std::vector<float> line;
    // Each line is blurred with a running sum, so the cost does not grow with the radius. The line
    // is copied first because the window still needs inputs that the output has already
    // overwritten.
    const auto pass = [&](int count, int length, auto at) {
        line.resize(static_cast<std::size_t>(length));
        for (int n = 0; n < count; ++n) {
            for (int i = 0; i < length; ++i)
                line[static_cast<std::size_t>(i)] = at(n, i);
            float sum = 0;
            // The window of the first value reaches from 0 to radius, or to the end of a shorter
            // line.
            for (int i = 0; i <= std::min(radius, length - 1); ++i)
                sum += line[static_cast<std::size_t>(i)];
            for (int i = 0; i < length; ++i) {
                at(n, i) = sum * norm;
                // Slides the window on by one: with radius 3 at i = 5 it covers 2..8, so value 9
                // comes in and value 2 goes out.
                if (i + radius + 1 < length)
                    sum += line[static_cast<std::size_t>(i + radius + 1)];
                if (i - radius >= 0)
                    sum -= line[static_cast<std::size_t>(i - radius)];
            }
        }
    };
    auto horizontal = [&](int y, int x) -> float& { return values[static_cast<std::size_t>(y) * width + x]; };
    for (int k = 0; k < 3; ++k)
        pass(height, width, horizontal);
    // The columns all at once, a row at a time (walking down one column at a time misses the
    // cache on every pixel); each column's sums are the same operations in the same order.
    const auto w = static_cast<std::size_t>(width);
    // Kept per thread, as the caller's buffer is: fresh pages cost more than the pass.
    thread_local std::vector<float> before;
    std::vector<float> sums(w);
    auto row = [&](std::vector<float>& of, int y) { return of.data() + static_cast<std::size_t>(y) * w; };
    for (int k = 0; k < 3; ++k) {
        // Rows of values are overwritten as the pass moves down, so the sums read from this
        // snapshot.
        before.assign(values.begin(), values.end());
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int i = 0; i <= std::min(radius, height - 1); ++i) {
            const float* in = row(before, i);
            for (std::size_t x = 0; x < w; ++x)
                sums[x] += in[x];
        }
        for (int i = 0; i < height; ++i) {
            float* out = row(values, i);
            for (std::size_t x = 0; x < w; ++x)
                out[x] = sums[x] * norm;
            if (i + radius + 1 < height) {
                const float* in = row(before, i + radius + 1);
                for (std::size_t x = 0; x < w; ++x)
                    sums[x] += in[x];
            }
            if (i - radius >= 0) {
                const float* in = row(before, i - radius);
                for (std::size_t x = 0; x < w; ++x)
                    sums[x] -= in[x];
            }
        }
    }
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    if (before.capacity() > kKeptBlurValues)
        std::vector<float>().swap(before);
}

// Four edges bound three slices: slice i runs from edge i to edge i + 1, in source and dest alike.
struct SliceAxis {
    double source[4]; // pixel edges in the image
    double dest[4];   // point edges in the destination
};

// Where the caps go along one axis: caps keep their size unless the destination is smaller than
// both together, when they shrink in proportion.
SliceAxis sliceAxis(double imagePoints, double scale, double capStart, double capEnd, double destStart,
                    double destLength) {
    // Caps of 10 and 10 in a length of 15 give k = 0.75, so each is drawn 7.5 long and the middle
    // slice is empty, which drawImageSlice() skips.
    double start = capStart, end = capEnd;
    if (start + end > destLength && start + end > 0) {
        const double k = destLength / (start + end);
        start *= k;
        end *= k;
    }
    // The source edges use the unshrunk caps, so a cap is squeezed rather than cropped. A 30 point
    // image at scale 2 with caps of 10 has source edges 0, 20, 40, 60; drawn 100 long from 0, its
    // dest edges are 0, 10, 90, 100.
    return {{0, capStart * scale, (imagePoints - capEnd) * scale, imagePoints * scale},
            {destStart, destStart + start, destStart + destLength - end, destStart + destLength}};
}

} // namespace

// Draws the shadow first so that the shape covers it. The op may run twice, on a scratch surface
// and on the canvas, so it must draw only to the target it is given and give the same result each
// time.
void Context::Impl::perform(const Op& op, const Rect& userExtents) {
    if (state().degenerate)
        return;
    if (state().hasShadow)
        drawShadow(op, userExtents);
    op(cr.get());
}

// Runs the op on a scratch surface, blurs the alpha it leaves and paints the shadow colour through
// that. userExtents must cover what the op draws, or the shadow is cut off.
void Context::Impl::drawShadow(const Op& op, const Rect& userExtents) {
    const ContextState& s = state();
    cairo_t* c = cr.get();
    if (userExtents.isEmpty())
        return;
    // All four corners are needed: under a rotation any of them can be the outermost.
    const std::array<Point, 4> corners{Point{userExtents.minX(), userExtents.minY()},
                                       Point{userExtents.maxX(), userExtents.minY()},
                                       Point{userExtents.minX(), userExtents.maxY()},
                                       Point{userExtents.maxX(), userExtents.maxY()}};
    Rect device = Rect::null();
    for (Point p : corners) {
        cairo_user_to_device(c, &p.x, &p.y);
        device = device.unionWith(Rect::make(p.x, p.y, 0, 0));
    }
    // Blur and offset are scaled to pixels but skip the transform. A blur of 3 at scale 2 gives
    // sigma 3 and a margin of 11; the three passes of radius 3 spread the alpha by 9.
    const double sigma = s.shadowBlur / 2 * scale;
    const double margin = std::ceil(3 * sigma) + 2;
    const double dx = s.shadowOffset.width * scale, dy = s.shadowOffset.height * scale;
    // Only the part that lands on the canvas after the offset is worth drawing.
    const Rect area = device.insetBy(-margin, -margin)
                          .intersection(Rect::make(-dx, -dy, width, height))
                          .integral();
    if (area.isEmpty())
        return;
    const int bx = static_cast<int>(area.minX()), by = static_cast<int>(area.minY());
    const int bw = static_cast<int>(area.width()), bh = static_cast<int>(area.height());

    // Scratch memory from the pool and a per-thread buffer: a shadow a frame (labels, pieces)
    // would otherwise fault fresh pages in each time.
    PixelBuffer scratchWords = PixelBuffer::uninitialized(static_cast<std::size_t>(bw) * bh);
    // Without scratch memory only the shadow is left out; perform() still draws the shape.
    if (scratchWords.empty())
        return;
    detail::SurfacePtr scratch = detail::clearSurfaceOver(scratchWords, bw, bh);
    {
        // The inner scope ends the scratch context before its pixels are read.
        detail::CairoPtr sc(cairo_create(scratch.get()));
        cairo_matrix_t ctm, shift, m;
        cairo_get_matrix(c, &ctm);
        cairo_matrix_init_translate(&shift, -bx, -by);
        // Cairo applies the first matrix first: user space to canvas pixels, then the shift that
        // brings pixel (bx, by) to the scratch surface's corner.
        cairo_matrix_multiply(&m, &ctm, &shift);
        cairo_set_matrix(sc.get(), &m);
        op(sc.get());
    }
    cairo_surface_flush(scratch.get());
    const unsigned char* data = cairo_image_surface_get_data(scratch.get());
    const int stride = cairo_image_surface_get_stride(scratch.get());
    thread_local std::vector<float> alpha;
    alpha.resize(static_cast<std::size_t>(bw) * bh); // every value is written below
    for (int y = 0; y < bh; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        // The top byte of an ARGB32 word is its alpha. The drawn colours play no part, but an
        // alpha already applied by the op carries over and fades the shadow with the shape.
        for (int x = 0; x < bw; ++x)
            alpha[static_cast<std::size_t>(y) * bw + x] = static_cast<float>(row[x] >> 24);
    }
    blurAlpha(alpha, bw, bh, sigma);

    // Cairo wants A8 rows padded to its own stride, so the byte count is computed from that and
    // rounded up to whole 32-bit words.
    const int maskStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, bw);
    PixelBuffer maskWords = PixelBuffer::uninitialized((static_cast<std::size_t>(maskStride) * bh + 3) / 4);
    if (maskWords.empty())
        return;
    auto* maskData = reinterpret_cast<unsigned char*>(maskWords.data());
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            maskData[static_cast<std::size_t>(y) * maskStride + x] =
                roundedAlpha(alpha[static_cast<std::size_t>(y) * bw + x]);
    // The surface uses maskWords without copying; the buffer is declared earlier and so outlives
    // it. Wrapping it after the writes means cairo needs no notice of changed pixels.
    detail::SurfacePtr mask(
        cairo_image_surface_create_for_data(maskData, CAIRO_FORMAT_A8, bw, bh, maskStride));
    if (alpha.capacity() > kKeptBlurValues)
        std::vector<float>().swap(alpha);

    // The identity matrix and the shadow's source must not reach the op that perform() runs next
    // on this same context.
    cairo_save(c);
    cairo_identity_matrix(c);
    cairo_set_source_rgba(c, s.shadowColor.red, s.shadowColor.green, s.shadowColor.blue, s.shadowColor.alpha);
    // Back at its place on the canvas, moved by the offset. The clip and blend mode in force still
    // apply.
    cairo_mask_surface(c, mask.get(), bx + dx, by + dy);
    cairo_restore(c);
}

// ---- images

void Context::Impl::drawImageSlice(cairo_t* target, const Image& image, const Rect& source, const Rect& dest,
                                   bool snapEdges) const {
    // source is in image pixels, dest in user space. An empty dest would also divide by zero in
    // the matrix below.
    if (source.isEmpty() || dest.isEmpty())
        return;
    detail::SurfacePtr whole = detail::borrowSurface(image);
    const bool full = source == Rect::make(0, 0, image.pixelWidth(), image.pixelHeight());
    // A partial source becomes a surface of its own, so padding repeats the slice's edge pixels
    // instead of sampling the neighbouring slice. The extra reference lets part own its surface in
    // both cases.
    detail::SurfacePtr part(full ? cairo_surface_reference(whole.get())
                                 : cairo_surface_create_for_rectangle(whole.get(), source.minX(), source.minY(),
                                                                      source.width(), source.height()));
    detail::PatternPtr pattern(cairo_pattern_create_for_surface(part.get()));
    cairo_matrix_t m;
    // A pattern matrix maps user space to the image, the reverse of drawing. For 60 pixels drawn
    // 30 wide from x = 10, user x = 25 becomes (25 - 10) * 2 = pixel 30.
    cairo_matrix_init_scale(&m, source.width() / dest.width(), source.height() / dest.height());
    cairo_matrix_translate(&m, -dest.minX(), -dest.minY());
    cairo_pattern_set_matrix(pattern.get(), &m);
    // Padding keeps the edges hard; the rectangle decides where the image ends.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), detail::cairoFilter(states.back().interpolation));

    cairo_save(target);
    // Slices meet on whole device pixels, so neither seams nor double-drawn edges show.
    if (snapEdges)
        cairo_set_antialias(target, CAIRO_ANTIALIAS_NONE);
    cairo_set_source(target, pattern.get());
    cairo_new_path(target);
    cairo_rectangle(target, dest.minX(), dest.minY(), dest.width(), dest.height());
    const double alpha = states.back().alpha;
    if (alpha >= 1) {
        cairo_fill(target);
    } else {
        // Cairo has no fill with an alpha, so the rectangle becomes a clip for the paint;
        // cairo_restore() ends it.
        cairo_clip(target);
        cairo_paint_with_alpha(target, alpha);
    }
    cairo_restore(target);
}

// Returns the kept copy at the drawn size, or null when there is no cache or the placement does
// not suit, in which case the caller draws the image itself.
std::shared_ptr<Image> Context::Impl::shrunkCopy(cairo_t* target, const Image& image,
                                                 const Rect& dest) const {
    if (!shrunk)
        return nullptr;
    cairo_matrix_t m;
    cairo_get_matrix(target, &m);
    // Rotated, skewed or mirrored drawing gets no copy; the negated comparisons turn NaN away too.
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0))
        return nullptr;
    // Only where the picture fills whole pixels: there the copy's pixels are the ones drawing it
    // would sample, and the copy is drawn one to one.
    const double edges[] = {m.xx * dest.minX() + m.x0, m.yy * dest.minY() + m.y0, m.xx * dest.width(),
                            m.yy * dest.height()};
    // Position and size must be whole to within rounding error. At a matrix scale of 2, x = 10.5
    // lands on pixel 21 and passes, while x = 10.25 lands on 20.5 and does not.
    for (const double edge : edges)
        if (std::abs(edge - std::round(edge)) > 1e-6)
            return nullptr;
    return shrunk->copy(image, static_cast<int>(std::lround(edges[2])),
                        static_cast<int>(std::lround(edges[3])), states.back().interpolation);
}

// Shared by drawImage() and clipToMask(), so it works on whatever target it is given and leaves
// shadows to perform().
void Context::Impl::drawImageOp(cairo_t* target, const Image& image, const Rect& rect) const {
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || rect.isEmpty())
        return;
    const Rect dest = rect.standardized();
    if (!image.isStretchable()) {
        // This pointer keeps the copy alive while shown refers to it. The source rectangle below
        // has to come from shown, whose pixel size differs from the image's.
        const auto copy = shrunkCopy(target, image, dest);
        const Image& shown = copy ? *copy : image;
        drawImageSlice(target, shown, Rect::make(0, 0, shown.pixelWidth(), shown.pixelHeight()), dest, false);
        return;
    }
    const EdgeInsets caps = image.capInsets();
    const Size points = image.size();
    const SliceAxis h = sliceAxis(points.width, image.scale(), caps.left, caps.right, dest.minX(), dest.width());
    const SliceAxis v = sliceAxis(points.height, image.scale(), caps.top, caps.bottom, dest.minY(), dest.height());
    // Caps of zero or a squeezed middle make some of the nine slices empty; those draw nothing.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect source = Rect::make(h.source[col], v.source[row], h.source[col + 1] - h.source[col],
                                           v.source[row + 1] - v.source[row]);
            const Rect slice = Rect::make(h.dest[col], v.dest[row], h.dest[col + 1] - h.dest[col],
                                          v.dest[row + 1] - v.dest[row]);
            drawImageSlice(target, image, source, slice, true);
        }
    }
}

void Context::drawImage(const Image& image, const Rect& rect) {
    if (!detail::finite(rect))
        return;
    // The captures by reference hold because perform() runs the op before it returns.
    impl_->perform([&](cairo_t* target) { impl_->drawImageOp(target, image, rect); }, rect.standardized());
}

void Context::drawImage(const Image& image, Point origin) {
    drawImage(image, Rect{origin, image.size()});
}

// ---- text

TextLayout Context::drawText(std::string_view text, const Rect& rect, const TextStyle& style) {
    TextLayoutOptions options;
    options.constraint = rect.standardized().size;
    options.lineBreakMode = style.lineBreakMode;
    options.maxLines = style.numberOfLines;
    options.lineSpacing = style.lineSpacing;
    TextLayout layout = TextLayout::make(text, style.font, options, PangoTextMeasurer::shared());
    // The layout is returned even when nothing can be drawn, so the caller still gets its
    // measurements.
    if (layout.lines().empty() || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y))
        return layout;
    const Rect box = rect.standardized();
    // The share of a line's spare width that goes on its left: a 100 wide line centred in 300
    // starts at 200 * 0.5 = 100.
    const double alignment = style.alignment == TextAlignment::center  ? 0.5
                             : style.alignment == TextAlignment::right ? 1.0
                                                                       : 0.0;
    const auto op = [&](cairo_t* target) {
        // Save and restore cover the clip and source but not the path, which is why the path is
        // copied separately.
        cairo_save(target);
        // The caller's path survives text drawing, as it does on the platform.
        std::shared_ptr<cairo_path_t> userPath(cairo_copy_path(target), cairo_path_destroy);
        if (style.lineBreakMode == LineBreakMode::clip) {
            cairo_new_path(target);
            cairo_rectangle(target, box.minX(), box.minY(), box.width(), box.height());
            cairo_clip(target);
        }
        const double alpha = impl_->states.back().alpha;
        // Held for the whole loop, so one thread at a time uses Pango here. It is released when
        // the op ends, before perform() can run the op again.
        std::lock_guard lock(detail::pangoMutex());
        for (std::size_t i = 0; i < layout.lines().size(); ++i) {
            const TextLine& line = layout.lines()[i];
            detail::LayoutPtr pl = detail::lineLayout(line.text, style.font);
            const double baseline = static_cast<double>(pango_layout_get_baseline(pl.get())) / PANGO_SCALE;
            const double x = box.minX() + (box.width() - line.width) * alignment;
            // Pango places a layout by its top, so its own baseline is subtracted to put the text
            // on TextLayout's. With a line top of 20, an ascent of 15 and a Pango baseline of 16,
            // y is 19 below the box's top.
            const double y = box.minY() + layout.lineTop(i) + layout.metrics().ascent - baseline;
            cairo_new_path(target);
            cairo_move_to(target, x, y);
            if (style.drawingMode == TextDrawingMode::fill) {
                cairo_set_source_rgba(target, style.color.red, style.color.green, style.color.blue,
                                      style.color.alpha * alpha);
                pango_cairo_show_layout(target, pl.get());
                continue;
            }
            pango_cairo_layout_path(target, pl.get());
            if (style.drawingMode == TextDrawingMode::fillStroke) {
                cairo_set_source_rgba(target, style.color.red, style.color.green, style.color.blue,
                                      style.color.alpha * alpha);
                // The outline is kept for the stroke, which comes second and so lies over the
                // fill.
                cairo_fill_preserve(target);
            }
            impl_->applyStroke(target);
            cairo_stroke(target);
        }
        // Clears what the last line left, so that only the caller's path is put back. The matrix
        // is the one it was copied under, so its points land where they were.
        cairo_new_path(target);
        cairo_append_path(target, userPath.get());
        cairo_restore(target);
    };
    // Strokes and glyph overhangs reach past the layout box.
    const double overhang = impl_->states.back().lineWidth + style.font.pointSize() / 2;
    // The extents serve only the shadow; the canvas drawing is not limited by them. A line width
    // of 1 with an 18 point font widens them by 10 on each side.
    impl_->perform(op, Rect{box.origin, layout.size()}.insetBy(-overhang, -overhang));
    return layout;
}

} // namespace platform
