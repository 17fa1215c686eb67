/*
 * Converts canvases to PNG and JPEG bytes and reads such bytes back, wholly in memory, through
 * libpng and TurboJPEG. Both PNG encoders first turn Cairo's pixels into plain RGBA and share one
 * writer, while JPEG compression reads Cairo's buffer directly. Failures are reported by value: an
 * encoder returns empty bytes and a decoder returns no value. libpng reports errors by a long
 * jump, so each PNG routine sets its landing point before the calls that can fail.
 */
#include "resources/ImageCodec.h"

#include "resources/detail/painters/Canvas.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>

namespace resgen {

namespace {

// libpng delivers the file in pieces; each is added to the vector registered with
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Rows must be packed without padding at 8 bits a channel, and channels must agree with
// colourType: 4 for RGBA, 1 for grey.
Bytes writePng(int width, int height, int colourType, const std::vector<std::uint8_t>& rows, int channels)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in any libpng call below resumes here, where both structs are freed and the partial
    // output is dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    // A fixed level keeps the output from depending on the library's default.
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&rows[static_cast<size_t>(y) * width * channels]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Cairo keeps premultiplied native-endian ARGB; undo both.
std::vector<std::uint8_t> straightRgba(const Canvas& canvas)
{
    // Finishes any pending drawing before the pixel memory is read directly.
    cairo_surface_flush(canvas.surface());
    const int w = canvas.pixelWidth(), h = canvas.pixelHeight();
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    const unsigned char* src = cairo_image_surface_get_data(canvas.surface());
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Cairo may pad its rows, so the source steps by stride while the result is packed at four
        // bytes a pixel.
        auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            // Reading whole 32-bit words makes these shifts right on either byte order.
            unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Alpha 0 would divide by zero, and 255 has nothing to undo. Adding a / 2 rounds to
            // nearest: a stored 64 at alpha 128 gives 16384 / 128 = 128.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            std::uint8_t* d = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // A stored colour above its alpha would overflow a byte: 130 at alpha 128 comes to 259
            // and is held at 255.
            d[0] = static_cast<std::uint8_t>(r > 255 ? 255 : r);
            d[1] = static_cast<std::uint8_t>(g > 255 ? 255 : g);
            d[2] = static_cast<std::uint8_t>(b > 255 ? 255 : b);
            d[3] = static_cast<std::uint8_t>(a);
        }
    }
    return rgba;
}

// Borrows the bytes, which must outlive the read, and remembers how far libpng has got.
struct PngReader {
    const Bytes* bytes;
    size_t offset = 0;
};

void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // png_error does not return but jumps to the handler in decodePng, so the copy below is not
    // reached when data runs short.
    if (reader->offset + length > reader->bytes->size())
        png_error(png, "truncated");
    std::memcpy(data, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
}

} // namespace

Bytes ImageCodec::encodePng(const Canvas& canvas)
{
    return writePng(canvas.pixelWidth(), canvas.pixelHeight(), PNG_COLOR_TYPE_RGB_ALPHA, straightRgba(canvas), 4);
}

Bytes ImageCodec::encodeGreyPng(const Canvas& canvas)
{
    std::vector<std::uint8_t> rgba = straightRgba(canvas);
    std::vector<std::uint8_t> grey(rgba.size() / 4);
    for (size_t i = 0; i < grey.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // Composited over white: an unpainted (transparent) sample hides.
        double a = p[3] / 255.0;
        // The weights add up to 1, so a grey pixel keeps its value. Opaque black gives 0, a clear
        // pixel 255, and black at alpha 128 gives 127.
        double lum = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) * a + 255 * (1 - a);
        // The cast truncates, so adding 0.5 rounds to nearest; 255.5 still becomes 255.
        grey[i] = static_cast<std::uint8_t>(lum + 0.5);
    }
    return writePng(canvas.pixelWidth(), canvas.pixelHeight(), PNG_COLOR_TYPE_GRAY, grey, 1);
}

Bytes ImageCodec::encodeJpeg(const Canvas& canvas, int quality)
{
    cairo_surface_flush(canvas.surface());
    tjhandle handle = tjInitCompress();
    // Starting with null and size 0 lets TurboJPEG allocate the buffer, which is why it is
    // released with tjFree after the copy.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Cairo's little-endian ARGB32 is B, G, R, A in memory.
    int rc = tjCompress2(handle, cairo_image_surface_get_data(canvas.surface()), canvas.pixelWidth(),
                         cairo_image_surface_get_stride(canvas.surface()), canvas.pixelHeight(), TJPF_BGRX, &jpeg,
                         &size, TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
    Bytes out;
    // On failure the result stays empty.
    if (rc == 0)
        out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

std::optional<Pixels> ImageCodec::decodeJpeg(const Bytes& bytes)
{
    tjhandle handle = tjInitDecompress();
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    std::optional<Pixels> result;
    // The header comes first because its size determines the buffer. Pitch 0 means packed rows,
    // and TJPF_RGB gives three channels even for a grey file.
    if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), &w, &h, &subsampling, &colourspace) == 0) {
        Pixels pixels{w, h, 3, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 3)};
        if (tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data.data(), w, 0, h, TJPF_RGB,
                          TJFLAG_ACCURATEDCT) == 0)
            result = std::move(pixels);
    }
    tjDestroy(handle);
    return result;
}

std::optional<Pixels> ImageCodec::decodePng(const Bytes& bytes)
{
    // Rejects short or foreign data before any libpng state is made. The check does not advance
    // the reader, so libpng still sees the signature itself.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngReader reader{&bytes};
    Pixels pixels;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &reader, readBytes);
    png_read_info(png, info);
    // Expanding turns palettes into RGB, small grey depths into 8 bits and transparency chunks
    // into alpha. With 16-bit samples stripped as well, each channel is one byte.
    png_set_expand(png);
    png_set_strip_16(png);
    // Must precede the channel query below, which would otherwise describe the file before these
    // conversions.
    png_read_update_info(png, info);
    pixels.width = static_cast<int>(png_get_image_width(png, info));
    pixels.height = static_cast<int>(png_get_image_height(png, info));
    pixels.channels = png_get_channels(png, info);
    pixels.data.resize(static_cast<size_t>(pixels.width) * pixels.height * pixels.channels);
    // The row pointers lead into one packed buffer, so it has to reach its final size first.
    std::vector<png_bytep> rows(pixels.height);
    for (int y = 0; y < pixels.height; ++y)
        rows[y] = &pixels.data[static_cast<size_t>(y) * pixels.width * pixels.channels];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

std::optional<ImageCodec::Header> ImageCodec::readHeader(const Bytes& bytes)
{
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG opens with an 8-byte signature, then the IHDR chunk: big-endian width at 16, height at
    // 20, colour type at 25. Hence at least 26 bytes.
    if (bytes.size() >= 26 && std::memcmp(bytes.data(), kPng, 8) == 0) {
        auto be32 = [&](size_t at) {
            return static_cast<int>((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
        };
        // Indexed by PNG colour type; 1 and 5 do not exist and give 0. A palette file counts as 1
        // channel here, although decodePng expands it.
        static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
        int colourType = bytes[25];
        return Header{be32(16), be32(20), colourType <= 6 ? kChannels[colourType] : 0};
    }
    // Anything without the PNG signature is tried as JPEG, and no value is returned if that fails
    // too.
    tjhandle handle = tjInitDecompress();
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    std::optional<Header> header;
    if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), &w, &h, &subsampling, &colourspace) == 0)
        header = Header{w, h, colourspace == TJCS_GRAY ? 1 : 3};
    tjDestroy(handle);
    return header;
}

} // namespace resgen
