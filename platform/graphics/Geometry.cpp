/*
 * Rectangle arithmetic that leaves its operands unchanged and returns new values. Edges are read
 * through minX, maxX and their siblings, so rectangles with negative sizes work too. Null has an
 * infinite origin, so the methods that compute a new rectangle deal with it before doing any
 * arithmetic.
 */
#include "platform/graphics/Geometry.h"

#include <algorithm>

namespace platform {

Rect Rect::standardized() const {
    if (isNull())
        return *this;
    // An origin of 10 with width -4 becomes an origin of 6 with width 4.
    return Rect::make(minX(), minY(), width(), height());
}

bool Rect::contains(Point p) const {
    if (isEmpty())
        return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    if (isNull() || other.isNull())
        return false;
    // Edges are compared inclusively here, so a rectangle contains itself, unlike the half-open
    // test for points.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() &&
           other.maxY() <= maxY();
}

bool Rect::intersects(const Rect& other) const {
    return !intersection(other).isEmpty();
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull())
        return null();
    const double x0 = std::max(minX(), other.minX());
    const double y0 = std::max(minY(), other.minY());
    const double x1 = std::min(maxX(), other.maxX());
    const double y1 = std::min(maxY(), other.maxY());
    // The strict comparison keeps touching rectangles apart from disjoint ones: 0..10 and 10..20
    // give a zero-width rectangle at 10, not null. intersects still answers false, since that
    // result is empty.
    if (x1 < x0 || y1 < y0)
        return null();
    return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

// Only null is ignored; a zero-sized rectangle elsewhere still stretches the union to reach it.
Rect Rect::unionWith(const Rect& other) const {
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    const double x1 = std::max(maxX(), other.maxX());
    const double y1 = std::max(maxY(), other.maxY());
    return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull())
        return null();
    const Rect r = standardized();
    const double w = r.size.width - 2 * dx;
    const double h = r.size.height - 2 * dy;
    // Shrinking to exactly nothing is allowed: width 10 with dx 5 gives width 0, while dx 6 gives
    // -2 and so null.
    if (w < 0 || h < 0)
        return null();
    return Rect::make(r.origin.x + dx, r.origin.y + dy, w, h);
}

Rect Rect::inset(const EdgeInsets& insets) const {
    if (isNull())
        return null();
    const Rect r = standardized();
    const double w = r.size.width - insets.left - insets.right;
    const double h = r.size.height - insets.top - insets.bottom;
    if (w < 0 || h < 0)
        return null();
    return Rect::make(r.origin.x + insets.left, r.origin.y + insets.top, w, h);
}

Rect Rect::integral() const {
    if (isNull())
        return null();
    // A tolerance keeps values that are whole but for rounding noise (0.1 * 30) from growing a pixel.
    constexpr double eps = 1e-9;
    // Edges 10.2 and 20.5 become 10 and 21. A zero-width rectangle at 2.5 grows to 2..3, but one
    // at 2 stays empty.
    const double x0 = std::floor(minX() + eps);
    const double y0 = std::floor(minY() + eps);
    const double x1 = std::ceil(maxX() - eps);
    const double y1 = std::ceil(maxY() - eps);
    return Rect::make(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
}

} // namespace platform
