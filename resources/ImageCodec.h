#pragma once

// ImageCodec: the bundle's image encodings. PNGs carry no time chunk and JPEGs no comment, so two
// runs give the same bytes. Decoding serves --check and the tests.

#include <cstdint>
#include <optional>
#include <vector>

namespace resgen {

class Canvas;

using Bytes = std::vector<std::uint8_t>;

// Decoded pixels, rows top to bottom, `channels` bytes per pixel (1 grey, 3 RGB, 4 RGBA).
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> data;

    const std::uint8_t* at(int x, int y) const { return &data[(static_cast<size_t>(y) * width + x) * channels]; }
};

class ImageCodec {
public:
    static Bytes encodePng(const Canvas& canvas);
    // One 8-bit grey channel: the canvas's luminance.
    static Bytes encodeGreyPng(const Canvas& canvas);
    static Bytes encodeJpeg(const Canvas& canvas, int quality);

    static std::optional<Pixels> decodeJpeg(const Bytes& bytes);
    // Keeps the file's channel layout: grey stays 1 channel, colour becomes RGB or RGBA.
    static std::optional<Pixels> decodePng(const Bytes& bytes);

    struct Header {
        int width = 0;
        int height = 0;
        int channels = 0;
    };
    // Size and channels without decoding the pixels.
    static std::optional<Header> readHeader(const Bytes& bytes);
};

} // namespace resgen
