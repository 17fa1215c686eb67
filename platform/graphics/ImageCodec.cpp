// Image: PNG and JPEG reading and writing.

#include "platform/graphics/Image.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint8_t kPngMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegMagic[] = {0xff, 0xd8, 0xff};

// Decoded pictures come from files and downloads: the largest the app shows fills the largest
// tablet's screen (2048 x 1536 pixels). A header announcing more than 4096 x 4096 pixels is
// refused before anything is allocated, so one picture never takes more than 64 MiB.
constexpr std::int64_t kMaxDecodedPixels = 4096LL * 4096;

bool withinLimits(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
           width * height <= std::min(Image::kMaxPixels, kMaxDecodedPixels);
}

// TurboJPEG's byte orders that match a native 0xAARRGGBB word.
constexpr int kNativeArgbFormat = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;

struct TjHandle {
    tjhandle handle;
    explicit TjHandle(tjhandle h) : handle(h) {}
    ~TjHandle() {
        if (handle)
            tjDestroy(handle);
    }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

std::uint32_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
    return alpha == 0 ? 0 : std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
}

std::uint32_t premultiply(std::uint32_t channel, std::uint32_t alpha) {
    const std::uint32_t t = channel * alpha + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace

std::optional<ImageFormat> Image::sniffFormat(const std::uint8_t* bytes, std::size_t size) {
    if (bytes && size >= sizeof kPngMagic && std::memcmp(bytes, kPngMagic, sizeof kPngMagic) == 0)
        return ImageFormat::png;
    if (bytes && size >= sizeof kJpegMagic && std::memcmp(bytes, kJpegMagic, sizeof kJpegMagic) == 0)
        return ImageFormat::jpeg;
    return std::nullopt;
}

std::shared_ptr<Image> Image::decodePng(const std::uint8_t* bytes, std::size_t size, double scale) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size))
        return nullptr;
    if (!withinLimits(png.width, png.height)) {
        png_image_free(&png);
        return nullptr;
    }
    // Bytes B, G, R, A are a native 0xAARRGGBB word on a little-endian machine.
    constexpr bool kWordOrder = std::endian::native == std::endian::little;
    png.format = kWordOrder ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    const std::size_t count = static_cast<std::size_t>(png.width) * png.height;
    // Read straight into the image's words and turned into premultiplied pixels in place: one
    // buffer of warm pool pages rather than two fresh ones.
    PixelBuffer pixels = PixelBuffer::uninitialized(count);
    if (pixels.empty()) {
        png_image_free(&png);
        return nullptr;
    }
    auto* rgba = reinterpret_cast<std::uint8_t*>(pixels.data());
    // Reading frees the decoder whether or not it succeeds.
    if (!png_image_finish_read(&png, nullptr, rgba, 0, nullptr))
        return nullptr;
    std::uint32_t* words = pixels.data();
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (kWordOrder) {
            // Opaque pixels are premultiplied already.
            const std::uint32_t w = words[i];
            const std::uint32_t a = w >> 24;
            if (a != 255)
                words[i] = a << 24 | premultiply((w >> 16) & 0xff, a) << 16 | premultiply((w >> 8) & 0xff, a) << 8 |
                           premultiply(w & 0xff, a);
        } else {
            const std::uint8_t* p = &rgba[i * 4];
            const std::uint32_t a = p[3];
            words[i] = a << 24 | premultiply(p[0], a) << 16 | premultiply(p[1], a) << 8 | premultiply(p[2], a);
        }
    }
    return adopt(static_cast<int>(png.width), static_cast<int>(png.height), std::move(pixels), scale);
}

std::shared_ptr<Image> Image::decodeReduced(const std::uint8_t* bytes, std::size_t size, int divisor,
                                            double scale) {
    if ((divisor != 2 && divisor != 4 && divisor != 8) || sniffFormat(bytes, size) != ImageFormat::jpeg)
        return nullptr;
    return decodeJpeg(bytes, size, scale / divisor, divisor);
}

std::shared_ptr<Image> Image::decodeJpeg(const std::uint8_t* bytes, std::size_t size, double scale, int divisor) {
    TjHandle tj(tjInitDecompress());
    if (!tj.handle)
        return nullptr;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.handle, bytes, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colorspace) != 0)
        return nullptr;
    // The whole picture's limits, as a whole decode would refuse it.
    if (!withinLimits(width, height) || width % divisor != 0 || height % divisor != 0)
        return nullptr;
    // TurboJPEG picks the scaling factor that fits the size asked for: exactly 1/divisor here.
    width /= divisor;
    height /= divisor;
    PixelBuffer pixels = PixelBuffer::uninitialized(static_cast<std::size_t>(width) * height);
    if (pixels.empty())
        return nullptr;
    // A warning (a truncated or damaged stream) fails too: half a picture filled with grey is not
    // an image anyone asked for.
    if (tjDecompress2(tj.handle, bytes, static_cast<unsigned long>(size),
                      reinterpret_cast<unsigned char*>(pixels.data()), width, width * 4, height, kNativeArgbFormat,
                      TJFLAG_STOPONWARNING | TJFLAG_ACCURATEDCT) != 0)
        return nullptr;
    return adopt(width, height, std::move(pixels), scale);
}

Data Image::encodePng() const {
    if (width_ == 0 || height_ == 0)
        return {};
    const std::size_t count = pixelCount();
    bool opaque = true, grey = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels()[i];
        const std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        opaque = opaque && (p >> 24) == 0xff;
        grey = grey && r == g && g == b;
    }
    // The smallest layout that holds the pixels exactly.
    const int channels = (grey ? 1 : 3) + (opaque ? 0 : 1);
    std::vector<std::uint8_t> raw(count * channels);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels()[i];
        const std::uint32_t a = p >> 24;
        std::uint8_t* out = &raw[i * channels];
        const std::uint32_t rgb[] = {unpremultiply((p >> 16) & 0xff, a), unpremultiply((p >> 8) & 0xff, a),
                                     unpremultiply(p & 0xff, a)};
        int k = 0;
        for (int c = 0; c < (grey ? 1 : 3); ++c)
            out[k++] = static_cast<std::uint8_t>(rgb[c]);
        if (!opaque)
            out[k] = static_cast<std::uint8_t>(a);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width_);
    png.height = static_cast<png_uint_32>(height_);
    png.format = (grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB) | (opaque ? 0 : PNG_FORMAT_FLAG_ALPHA);
    // Compressed once, into room for the worst case: asking libpng for the size first compresses
    // the whole picture twice. Should the bound fall short, libpng says what it needs.
    Data out(PNG_IMAGE_PNG_SIZE_MAX(png));
    png_alloc_size_t written = out.size();
    if (!png_image_write_to_memory(&png, out.data(), &written, 0, raw.data(), 0, nullptr)) {
        if (written <= out.size())
            return {};
        png_image_free(&png);
        out.resize(written);
        if (!png_image_write_to_memory(&png, out.data(), &written, 0, raw.data(), 0, nullptr))
            return {};
    }
    out.resize(written);
    return out;
}

Data Image::encodeJpeg(double quality) const {
    if (width_ == 0 || height_ == 0)
        return {};
    TjHandle tj(tjInitCompress());
    if (!tj.handle)
        return {};
    const int tjQuality = std::clamp(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), 1, 100);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Premultiplied words read as colour over black, which is where transparency should end up.
    const int rc =
        tjCompress2(tj.handle, reinterpret_cast<const unsigned char*>(pixels()), width_, width_ * 4, height_,
                    kNativeArgbFormat, &buffer, &length, TJSAMP_420, tjQuality, TJFLAG_ACCURATEDCT);
    Data out;
    if (rc == 0 && buffer)
        out.assign(buffer, buffer + length);
    tjFree(buffer);
    return out;
}

} // namespace platform
