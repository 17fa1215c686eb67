#pragma once

// Canvas: an ARGB cairo surface with its context, scaled so that drawing is in points.
// Internal to the generator (cairo stays out of the public headers).

#include <cairo.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace resgen {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    static constexpr Colour hex(std::uint32_t rgb, double alpha = 1)
    {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
    }
    Colour mix(Colour other, double t) const
    {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
    }
    Colour scaled(double k) const { return {r * k, g * k, b * k, a}; }
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

enum class Align { Left, Centre, Right };

class Canvas {
public:
    // pixelWidth x pixelHeight pixels; `scale` pixels per point.
    Canvas(int pixelWidth, int pixelHeight, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }

    // Drawing helpers, all in points.
    void setColour(Colour c) const;
    void clear(Colour c) const;
    void roundedRect(double x, double y, double w, double h, double radius) const;
    void ellipse(double cx, double cy, double rx, double ry) const; // adds the path
    void fillRoundedRect(double x, double y, double w, double h, double radius, Colour c) const;
    void verticalGradientFill(double y0, Colour top, double y1, Colour bottom) const; // fills the current path
    // Text in the named font (through the font alias table) inside a box, vertically centred;
    // shrinks until it fits the box. An outline and a drop shadow are optional.
    void text(std::string_view utf8, std::string_view fontName, double sizePt, double x, double y, double w,
              double h, Colour colour, Align align = Align::Centre, const Colour* outline = nullptr,
              double outlineWidth = 0, const Colour* shadow = nullptr) const;

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
};

} // namespace resgen
