/*
 * Builds images from pixels, files or encoded bytes, and derives new images from existing ones.
 * Pixels are 32-bit words with alpha in the top byte and premultiplied colour below it, held
 * through shared pointers to const, so several images can share one block. Most pixel-producing
 * operations fill a fresh PixelBuffer and finish in adopt, which checks the dimensions and takes
 * ownership. Bad sizes, unreadable input and buffers that could not be had are reported as a null
 * pointer, so callers must test the result.
 */
#include "platform/graphics/Image.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/detail/CairoSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

// The constructor passes its scale through here, so zero, negative, infinite or NaN scales become
// 1.0 instead of making creation fail.
static double saneScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// The 64-bit parameters let the product of two int sides be formed without int overflow, and the
// side limits are tested before multiplying. Zero sides are accepted.
static bool saneSize(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
           width * height <= Image::kMaxPixels;
}

// Checks only the scale. The caller must already have matched the pixel block to width times
// height, as create and adopt do.
Image::Image(int width, int height, std::shared_ptr<const std::uint32_t> pixels, double scale)
    : width_(width), height_(height), pixels_(std::move(pixels)), scale_(saneScale(scale)) {}

std::shared_ptr<Image> Image::create(int pixelWidth, int pixelHeight, std::vector<std::uint32_t> pixels,
                                     double scale) {
    if (!saneSize(pixelWidth, pixelHeight) ||
        pixels.size() != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight))
        return nullptr;
    auto owner = std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels));
    // This pointer shares ownership with the vector but points at its first pixel, so the whole
    // vector lives as long as any image uses it.
    std::shared_ptr<const std::uint32_t> first(owner, owner->data());
    return std::shared_ptr<Image>(new Image(pixelWidth, pixelHeight, std::move(first), scale));
}

std::shared_ptr<Image> Image::adopt(int pixelWidth, int pixelHeight, PixelBuffer pixels, double scale) {
    // A negative side wraps to a huge unsigned value here, but saneSize rejects it before count is
    // used.
    const auto count = static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight);
    if (!saneSize(pixelWidth, pixelHeight) || pixels.size() != count)
        return nullptr;
    if (count == 0)
        return create(pixelWidth, pixelHeight, std::vector<std::uint32_t>{}, scale);
    auto owner = std::make_shared<const PixelBuffer>(std::move(pixels));
    std::shared_ptr<const std::uint32_t> first(owner, owner->data());
    return std::shared_ptr<Image>(new Image(pixelWidth, pixelHeight, std::move(first), scale));
}

std::shared_ptr<Image> Image::filled(int pixelWidth, int pixelHeight, Color color, double scale) {
    if (!saneSize(pixelWidth, pixelHeight))
        return nullptr;
    const auto count = static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight);
    PixelBuffer pixels = PixelBuffer::uninitialized(count);
    // An empty buffer is a failure only when pixels were asked for; an image with a zero side goes
    // on to adopt.
    if (count > 0 && pixels.empty())
        return nullptr;
    std::fill_n(pixels.data(), count, color.toPixel());
    return adopt(pixelWidth, pixelHeight, std::move(pixels), scale);
}

std::shared_ptr<Image> Image::decode(const Data& bytes, double scale) {
    return decode(bytes.data(), bytes.size(), scale);
}

std::shared_ptr<Image> Image::decode(const std::uint8_t* bytes, std::size_t size, double scale) {
    const auto format = sniffFormat(bytes, size);
    if (!format)
        return nullptr;
    // Whatever sniffFormat recognises other than PNG goes to the JPEG decoder, so a further format
    // needs its own branch here.
    return *format == ImageFormat::png ? decodePng(bytes, size, scale) : decodeJpeg(bytes, size, scale);
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, double scale) {
    // stdio rather than streams: a stream's buffer throws when the path is a folder.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return nullptr;
    Data bytes;
    std::uint8_t buffer[65536];
    // fread returns 0 both at the end of the file and on an error. The ferror test below tells
    // them apart, so a partly read file is not decoded.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get()))
        bytes.insert(bytes.end(), buffer, buffer + n);
    if (std::ferror(file.get()))
        return nullptr;
    return decode(bytes, scale);
}

std::uint32_t Image::pixelAt(int x, int y) const {
    // Outside the image the answer is 0, which cannot be told from a fully transparent pixel
    // inside it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return pixels_.get()[static_cast<std::size_t>(y) * width_ + x];
}

// Looks at the pixels themselves, so an image stored with an alpha channel but opaque throughout
// gives false, after a full scan. An image without pixels also gives false.
bool Image::hasAlpha() const {
    return std::any_of(pixels(), pixels() + pixelCount(), [](std::uint32_t p) { return (p >> 24) != 0xff; });
}

// Shares the pixel block instead of copying it, which works because the pixels are const. The caps
// are carried over as they are, even when the scale changes.
std::shared_ptr<Image> Image::copyWith(double scale) const {
    auto copy = std::shared_ptr<Image>(new Image(width_, height_, pixels_, scale));
    copy->stretchable_ = stretchable_;
    copy->leftCap_ = leftCap_;
    copy->topCap_ = topCap_;
    return copy;
}

std::shared_ptr<Image> Image::withScale(double scale) const {
    return copyWith(scale);
}

std::shared_ptr<Image> Image::stretchable(int leftCapWidth, int topCapHeight) const {
    auto copy = copyWith(scale_);
    copy->stretchable_ = true;
    // A width of 10 points limits the left cap to 9. The inner max keeps the upper bound at 0 for
    // an empty image, since std::clamp requires the low bound not to exceed the high one.
    const Size points = size();
    // Caps past the image would leave no row or column to stretch.
    copy->leftCap_ = std::clamp(leftCapWidth, 0, std::max(0, static_cast<int>(std::ceil(points.width)) - 1));
    copy->topCap_ = std::clamp(topCapHeight, 0, std::max(0, static_cast<int>(std::ceil(points.height)) - 1));
    return copy;
}

EdgeInsets Image::capInsets() const {
    if (!stretchable_)
        return {};
    const Size points = size();
    EdgeInsets insets;
    // The right inset leaves one point between the caps: width 10 with a left cap of 4 gives 4 and
    // 5. A cap of 0 leaves both insets of that axis at 0. With fractional widths the subtraction
    // can go below zero, hence the max.
    if (leftCap_ > 0) {
        insets.left = leftCap_;
        insets.right = std::max(0.0, points.width - leftCap_ - 1);
    }
    if (topCap_ > 0) {
        insets.top = topCap_;
        insets.bottom = std::max(0.0, points.height - topCap_ - 1);
    }
    return insets;
}

std::shared_ptr<Image> Image::cropped(const Rect& pixelRect) const {
    // The request is widened to whole pixels and then clipped to the image, so parts outside are
    // dropped; nothing left gives null. The result keeps the scale but not the caps.
    const Rect r = pixelRect.integral().intersection(Rect::make(0, 0, width_, height_));
    if (r.isEmpty())
        return nullptr;
    const int x0 = static_cast<int>(r.minX()), y0 = static_cast<int>(r.minY());
    const int w = static_cast<int>(r.width()), h = static_cast<int>(r.height());
    PixelBuffer out = PixelBuffer::uninitialized(static_cast<std::size_t>(w) * h);
    if (out.empty())
        return nullptr;
    for (int y = 0; y < h; ++y) {
        // Source rows are width_ pixels apart while output rows are w apart, so each row is copied
        // on its own.
        const auto* row = pixels() + static_cast<std::size_t>(y0 + y) * width_ + x0;
        std::copy(row, row + w, out.data() + static_cast<std::ptrdiff_t>(y) * w);
    }
    return adopt(w, h, std::move(out), scale_);
}

// Rounded x * y / 255 for bytes.
static std::uint32_t mulDiv255(std::uint32_t x, std::uint32_t y) {
    // Divides by 255 without a division: 255 * 255 gives t = 65153, then 65153 + 254 = 65407, and
    // the shift yields 255. Full coverage therefore leaves a byte unchanged.
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Dark mask areas keep this image and light ones hide it; transparent parts of the mask count as
// white and hide too. A mask of another size is first resized to match pixel for pixel.
std::shared_ptr<Image> Image::masked(const Image& mask) const {
    std::shared_ptr<Image> scaledMask;
    const Image* m = &mask;
    if (mask.pixelWidth() != width_ || mask.pixelHeight() != height_) {
        scaledMask = mask.resized(width_, height_, Interpolation::low);
        if (!scaledMask)
            return nullptr;
        m = scaledMask.get();
    }
    const std::size_t count = pixelCount();
    PixelBuffer out = PixelBuffer::uninitialized(count);
    if (count > 0 && out.empty())
        return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t mp = m->pixels()[i];
        const std::uint32_t uncovered = 255 - (mp >> 24);
        // Over white: each premultiplied channel plus what the alpha leaves uncovered.
        const std::uint32_t r = ((mp >> 16) & 0xff) + uncovered;
        const std::uint32_t g = ((mp >> 8) & 0xff) + uncovered;
        const std::uint32_t b = (mp & 0xff) + uncovered;
        // The weights add up to 1000, and 500 rounds to nearest. An opaque black mask pixel gives
        // sample 0 and keep 255; a fully transparent one has 255 uncovered in each channel and
        // gives keep 0.
        const std::uint32_t sample = (r * 299 + g * 587 + b * 114 + 500) / 1000;
        // A channel larger than its alpha could push the sample past 255, and the unsigned
        // subtraction would then wrap; the min prevents that.
        const std::uint32_t keep = 255 - std::min<std::uint32_t>(sample, 255);
        const std::uint32_t p = pixels()[i];
        // Alpha and colour are scaled by the same factor, which keeps the pixel premultiplied.
        out.data()[i] = mulDiv255(p >> 24, keep) << 24 | mulDiv255((p >> 16) & 0xff, keep) << 16 |
                        mulDiv255((p >> 8) & 0xff, keep) << 8 | mulDiv255(p & 0xff, keep);
    }
    return adopt(width_, height_, std::move(out), scale_);
}

// The drawing happens in a Context built from this image, and the result is whatever takeImage
// hands back.
std::shared_ptr<Image> Image::composited(const Image& top, const Rect& rect) const {
    Context context(*this);
    context.drawImage(top, rect);
    return context.takeImage();
}

std::shared_ptr<Image> Image::resized(int pixelWidth, int pixelHeight, Interpolation interpolation) const {
    // Stricter than create: zero target sides are refused, and an empty source is too, because the
    // factors below divide by its sides.
    if (pixelWidth <= 0 || pixelHeight <= 0 || !saneSize(pixelWidth, pixelHeight) || width_ == 0 || height_ == 0)
        return nullptr;
    PixelBuffer pixels = PixelBuffer::uninitialized(static_cast<std::size_t>(pixelWidth) * pixelHeight);
    if (pixels.empty())
        return nullptr;
    // The surface draws directly into the memory of pixels, so that buffer must stay in place
    // until cairo is done with it.
    detail::SurfacePtr target = detail::clearSurfaceOver(pixels, pixelWidth, pixelHeight);
    detail::CairoPtr cr(cairo_create(target.get()));
    detail::paintResized(cr.get(), *this, static_cast<double>(pixelWidth) / width_,
                         static_cast<double>(pixelHeight) / height_, interpolation);
    // The context is released and the surface finished before the buffer is moved into the new
    // image. Finishing completes pending drawing and ends cairo's use of the memory.
    cr.reset();
    cairo_surface_finish(target.get());
    return adopt(pixelWidth, pixelHeight, std::move(pixels), scale_);
}

} // namespace platform
