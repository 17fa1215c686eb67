/*
 * Composes, inverts and applies 2-D affine transforms, treating a point as a row vector, so the
 * left factor of a product acts first.
 */
#include "platform/graphics/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

AffineTransform AffineTransform::rotation(double angle) {
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // Moving by 5, then scaling by 2, gives tx = 5 * 2 = 10: x = 1 lands on 1 * 2 + 10 = 12.
    return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
            c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const {
    const double det = a * d - b * c;
    // A zero determinant would divide by zero below; an overflowed or NaN one is refused too.
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Rect AffineTransform::apply(const Rect& r) const {
    if (r.isNull())
        return r;
    // All four corners are needed: under a rotation any of them can be the outermost.
    const Point corners[] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                             apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

} // namespace platform
