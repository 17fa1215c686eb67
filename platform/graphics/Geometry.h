#pragma once

// Points, sizes, rectangles and edge insets in points, y growing downwards.
//
// Containment is half-open: a rectangle holds minX <= x < maxX and minY <= y < maxY, so two
// rectangles that share an edge never both claim a point on it (hit testing relies on this).
// Rect::null() is the answer of an empty intersection; unions ignore it.

#include <cmath>
#include <limits>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
    friend Size operator*(Size s, double k) { return {s.width * k, s.height * k}; }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    static constexpr Rect make(double x, double y, double width, double height) {
        return Rect{{x, y}, {width, height}};
    }
    // The result of intersecting disjoint rectangles.
    static constexpr Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return Rect{{inf, inf}, {0, 0}};
    }
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // Null, or without area (a negative size is a size: standardized() gives its area).
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // The same rectangle with a non-negative size.
    Rect standardized() const;

    double minX() const { return std::fmin(origin.x, origin.x + size.width); }
    double minY() const { return std::fmin(origin.y, origin.y + size.height); }
    double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return std::fabs(size.width); }
    double height() const { return std::fabs(size.height); }
    Point center() const { return {midX(), midY()}; }

    // Half-open: points on the right or bottom edge are outside.
    bool contains(Point p) const;
    // Whole containment; an empty rectangle is contained where its origin is.
    bool contains(const Rect& other) const;
    // True when the two share area (touching edges do not count).
    bool intersects(const Rect& other) const;

    Rect intersection(const Rect& other) const;
    Rect unionWith(const Rect& other) const;
    // Positive amounts shrink; a rectangle inset past its size becomes null.
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    Rect offsetBy(double dx, double dy) const { return Rect{{origin.x + dx, origin.y + dy}, size}; }
    // The smallest rectangle with whole-number edges that holds this one.
    Rect integral() const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace platform
