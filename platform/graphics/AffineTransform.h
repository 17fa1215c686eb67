#pragma once

// A 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
//
// Composition reads left to right: a.concat(b) applies a first, then b. The builders on an
// existing transform prepend their step, as the platform's do: t.translated(5, 0) moves points
// by 5 and then applies t. Angles are in radians; with y growing downwards a positive angle
// turns clockwise on screen.

#include "platform/graphics/Geometry.h"

#include <optional>

namespace platform {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double angle);

    bool isIdentity() const { return *this == identity(); }

    // This transform, then other.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform scaled(double sx, double sy) const { return scaling(sx, sy).concat(*this); }
    AffineTransform rotated(double angle) const { return rotation(angle).concat(*this); }
    // Nothing when the transform is singular.
    std::optional<AffineTransform> inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes take no translation.
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed corners.
    Rect apply(const Rect& r) const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

} // namespace platform
