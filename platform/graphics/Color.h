#pragma once

// An RGBA colour, each component 0..1, not premultiplied. Pixels in images are premultiplied
// ARGB32 words (0xAARRGGBB); toPixel/fromPixel convert.

#include <cstdint>

namespace platform {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static constexpr Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // Components given out of 255, as the art's colour tables are; alpha stays 0..1.
    static constexpr Color rgb255(double r, double g, double b, double a = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    static constexpr Color grey(double white, double a = 1) { return {white, white, white, a}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool isOpaque() const { return alpha >= 1; }

    // Premultiplied 0xAARRGGBB, components clamped to 0..1 and rounded.
    std::uint32_t toPixel() const;
    static Color fromPixel(std::uint32_t premultipliedArgb);

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace platform
