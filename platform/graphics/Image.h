#pragma once

// Image: an immutable picture, shared by std::shared_ptr and safe to read from any thread.
//
// Pixels are 32-bit words 0xAARRGGBB in native byte order with premultiplied alpha, rows top to
// bottom with no padding (cairo's ARGB32 layout, so drawing needs no conversion). An image has a
// scale: its size in points is its pixel size divided by the scale (2 for "@2x" art).
//
//   auto art = Image::fromFile(path, 2);          // nullptr when unreadable or not PNG/JPEG
//   auto bar = art->cropped(Rect::make(0, 0, 40, 20))->masked(*mask);
//   Data png = bar->encodePng();
//
// Every operation returns a new image (or nullptr) and leaves the receiver as it was. Caching
// decoded images is the callers' job.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How scaled images are sampled: none keeps hard pixels, high is the smoothest.
enum class Interpolation { none, low, medium, high };

enum class ImageFormat { png, jpeg };

class Image : public Object {
public:
    // Decoding refuses larger pictures rather than allocating gigabytes for a hostile header.
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

    // Takes pixelWidth * pixelHeight premultiplied words; nullptr when the count does not match
    // or the size is negative or too large.
    static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, std::vector<std::uint32_t> pixels,
                                         double scale = 1);
    // The same with the buffer's words, kept without a copy until the last image sharing them ends.
    static std::shared_ptr<Image> adopt(int pixelWidth, int pixelHeight, PixelBuffer pixels,
                                        double scale = 1);
    static std::shared_ptr<Image> filled(int pixelWidth, int pixelHeight, Color color, double scale = 1);

    // PNG or JPEG, told apart by their first bytes (never by a file name). nullptr for other
    // bytes, damaged or truncated data, and pictures beyond the limits above.
    static std::optional<ImageFormat> sniffFormat(const std::uint8_t* bytes, std::size_t size);
    static std::shared_ptr<Image> decode(const std::uint8_t* bytes, std::size_t size, double scale = 1);
    static std::shared_ptr<Image> decode(const Data& bytes, double scale = 1);
    static std::shared_ptr<Image> fromFile(const std::string& path, double scale = 1);
    // A JPEG decoded straight at 1/divisor of its pixel size (2, 4 or 8), its scale divided alike
    // so that its size in points stays: a fraction of the cost of decoding it whole and shrinking
    // it. nullptr for other formats, other divisors and sides the divisor does not divide.
    static std::shared_ptr<Image> decodeReduced(const std::uint8_t* bytes, std::size_t size, int divisor,
                                                double scale = 1);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    // Points: pixels / scale.
    Size size() const { return {width_ / scale_, height_ / scale_}; }
    const std::uint32_t* pixels() const { return pixels_.get(); }
    // Premultiplied 0xAARRGGBB; 0 outside the image.
    std::uint32_t pixelAt(int x, int y) const;
    bool hasAlpha() const;

    // The same pixels at another scale.
    std::shared_ptr<Image> withScale(double scale) const;

    // Stretchable: left and top caps in points stay as they are when drawn larger, the one-point
    // column and row after them stretch, and the rest forms the right and bottom caps. A cap of
    // 0 makes that direction scale as a whole. Drawing a stretchable image into a rectangle
    // (Context::drawImage) draws the nine slices.
    std::shared_ptr<Image> stretchable(int leftCapWidth, int topCapHeight) const;
    bool isStretchable() const { return stretchable_; }
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }
    // The fixed borders in points (all zero for a plain image).
    EdgeInsets capInsets() const;

    // The part inside rect, in pixels; rect is made integral and limited to the image. nullptr when
    // nothing is left. The result keeps this image's scale and drops caps.
    std::shared_ptr<Image> cropped(const Rect& pixelRect) const;

    // Masked by a grey image read as an image mask: sample 0 shows the pixel, 255 hides it, values
    // between let part of it through. A sample is the mask pixel's grey level over white (so a
    // transparent mask pixel hides). A mask of another pixel size is scaled to this image's size.
    std::shared_ptr<Image> masked(const Image& mask) const;

    // This image with top drawn over it (normal blending) into rect, in this image's points.
    std::shared_ptr<Image> composited(const Image& top, const Rect& rect) const;

    // Scaled to a pixel size; the scale stays. nullptr for sizes that are not positive or too large.
    std::shared_ptr<Image> resized(int pixelWidth, int pixelHeight,
                                   Interpolation interpolation = Interpolation::medium) const;

    // PNG without time stamp chunks, so the same pixels always give the same bytes.
    Data encodePng() const;
    // quality 0..1 (as the platform's JPEG representation); transparent parts come out over black.
    Data encodeJpeg(double quality) const;

private:
    Image(int width, int height, std::shared_ptr<const std::uint32_t> pixels, double scale);
    std::shared_ptr<Image> copyWith(double scale) const;

    static std::shared_ptr<Image> decodePng(const std::uint8_t* bytes, std::size_t size, double scale);
    static std::shared_ptr<Image> decodeJpeg(const std::uint8_t* bytes, std::size_t size, double scale,
                                             int divisor = 1);

    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }

    int width_ = 0;
    int height_ = 0;
    // The first word; the owner (a vector or a pool buffer) lives as long as the pointer.
    std::shared_ptr<const std::uint32_t> pixels_;
    double scale_ = 1;
    bool stretchable_ = false;
    int leftCap_ = 0;
    int topCap_ = 0;
};

} // namespace platform
