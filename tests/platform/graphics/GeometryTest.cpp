/*
 * Checks the arithmetic of rectangles and affine transforms on plain values, with no drawing
 * involved. The rectangle tests fix which edges belong to a rectangle, how null differs from
 * empty, and how rounding to whole numbers goes outward. The transform tests fix the order in
 * which steps combine, that an inverse undoes its transform, and what happens to sizes and
 * rectangles. Results that pass through trigonometry or inversion are compared within a small
 * tolerance.
 */
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace platform;

namespace {

void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

} // namespace

TEST(RectTest, ContainmentIsHalfOpen) {
    // Covers x from 10 up to but not including 40, and y from 20 up to but not including 60.
    const Rect r = Rect::make(10, 20, 30, 40);
    struct Case {
        Point p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},    {{39.999, 59.999}, true}, {{40, 30}, false}, {{20, 60}, false},
        {{9.999, 30}, false}, {{20, 19.999}, false},   {{40, 60}, false}, {{25, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r.contains(c.p), c.inside);
    }
    // Neighbours sharing an edge never both claim a point on it.
    const Rect right = Rect::make(40, 20, 30, 40);
    EXPECT_FALSE(r.contains(Point{40, 30}) && right.contains(Point{40, 30}));
    EXPECT_TRUE(right.contains(Point{40, 30}));
    // With zero width no x can be both at least 0 and below 0, so even a point on the edge is
    // outside.
    EXPECT_FALSE(Rect::make(0, 0, 0, 10).contains(Point{0, 5}));
    // A rectangle with a negative size holds the same points as its standardized form.
    EXPECT_TRUE(Rect::make(40, 60, -30, -40).contains(Point{10, 20}));
    // The standardized form starts at (10, 20), which makes the given origin (40, 60) the excluded
    // far corner.
    EXPECT_FALSE(Rect::make(40, 60, -30, -40).contains(Point{40, 60}));
}

TEST(RectTest, IntersectionUnionAndNull) {
    const Rect a = Rect::make(0, 0, 10, 10);
    EXPECT_EQ(a.intersection(Rect::make(5, 5, 10, 10)), Rect::make(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection(Rect::make(20, 0, 5, 5)).isNull());
    // Touching edges meet in a line: not null, but empty and not intersecting.
    const Rect touching = a.intersection(Rect::make(10, 0, 5, 5));
    EXPECT_FALSE(touching.isNull());
    EXPECT_TRUE(touching.isEmpty());
    EXPECT_FALSE(a.intersects(Rect::make(10, 0, 5, 5)));
    EXPECT_TRUE(a.intersects(Rect::make(9.5, 0, 5, 5)));

    // The union spans x 0 to 25 and y -5 to 10, including the gap between the two.
    EXPECT_EQ(a.unionWith(Rect::make(20, -5, 5, 5)), Rect::make(0, -5, 25, 15));
    // Null adds nothing from either side, so it can start a running union; an empty rectangle at
    // the origin would pull the result towards (0, 0).
    EXPECT_EQ(Rect::null().unionWith(a), a);
    EXPECT_EQ(a.unionWith(Rect::null()), a);
    // Both far edges lie at 10 and still count as contained, unlike a point at 10.
    EXPECT_TRUE(a.contains(Rect::make(2, 2, 8, 8)));
    EXPECT_FALSE(a.contains(Rect::make(2, 2, 9, 8)));
}

TEST(RectTest, InsetAndIntegral) {
    const Rect a = Rect::make(0, 0, 10, 10);
    EXPECT_EQ(a.insetBy(2, 3), Rect::make(2, 3, 6, 4));
    EXPECT_EQ(a.insetBy(-1, -1), Rect::make(-1, -1, 12, 12));
    // Taking 6 from both sides of a width of 10 would leave -2, which becomes null and not a
    // negative size.
    EXPECT_TRUE(a.insetBy(6, 0).isNull());
    // The insets are top, left, bottom, right: x is 2, y is 1, the width 10 - 2 - 4 = 4 and the
    // height 10 - 1 - 3 = 6.
    EXPECT_EQ(a.inset(EdgeInsets{1, 2, 3, 4}), Rect::make(2, 1, 4, 6));

    // The edges move outward, not the size: x 0.5 to 2.5 becomes 0 to 3, and y 1.2 to 3.2 becomes
    // 1 to 4.
    EXPECT_EQ(Rect::make(0.5, 1.2, 2.0, 2.0).integral(), Rect::make(0, 1, 3, 3));
    EXPECT_EQ(Rect::make(-0.5, -0.5, 1, 1).integral(), Rect::make(-1, -1, 2, 2));
    // Whole values spoiled by rounding noise stay whole.
    EXPECT_EQ(Rect::make(0.1 * 30, 0, 0.1 * 30, 1).integral(), Rect::make(3, 0, 3, 1));
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(AffineTransformTest, ComposesInOrderAndInvertsBack) {
    const AffineTransform t = AffineTransform::translation(10, 0).concat(AffineTransform::scaling(2, 3));
    // (1, 1) moves to (11, 1) and then scales to (22, 3); the other order would give (12, 3).
    expectNear(t.apply(Point{1, 1}), Point{22, 3}); // translate first, then scale

    // The builders prepend: the step applies before the existing transform.
    const AffineTransform s = AffineTransform::scaling(2, 2).translated(5, 0);
    expectNear(s.apply(Point{0, 0}), Point{10, 0});

    // With y pointing down, a quarter turn takes +x to +y (clockwise on screen).
    expectNear(AffineTransform::rotation(std::numbers::pi / 2).apply(Point{1, 0}), Point{0, 1});

    const AffineTransform transforms[] = {
        AffineTransform::identity(),
        AffineTransform::translation(3, -4).rotated(0.7).scaled(2, 0.5),
        AffineTransform{1, 2, 3, 4, 5, 6},
        AffineTransform::scaling(-1, 1).translated(100, 0),
    };
    for (const AffineTransform& m : transforms) {
        const auto inverse = m.inverted();
        ASSERT_TRUE(inverse.has_value());
        for (Point p : {Point{0, 0}, Point{1.5, -2}, Point{300, 400}})
            expectNear(inverse->apply(m.apply(p)), p);
        const AffineTransform round = m.concat(*inverse);
        expectNear(round.apply(Point{7, 9}), Point{7, 9});
    }
    // A zero x scale flattens the plane onto a line, so no inverse can recover x.
    EXPECT_FALSE(AffineTransform::scaling(0, 1).inverted().has_value());
}

TEST(AffineTransformTest, AppliesToSizesAndRects) {
    const AffineTransform t = AffineTransform::rotation(std::numbers::pi / 2).concat(AffineTransform::translation(5, 5));
    // A point (x, y) goes to (5 - y, 5 + x), so x runs from -15 to 5 and y from 5 to 15: width and
    // height change places.
    const Rect r = t.apply(Rect::make(0, 0, 10, 20));
    EXPECT_NEAR(r.minX(), -15, 1e-9);
    EXPECT_NEAR(r.minY(), 5, 1e-9);
    EXPECT_NEAR(r.width(), 20, 1e-9);
    EXPECT_NEAR(r.height(), 10, 1e-9);
    // A size has no position, so the translation by 100 must leave it alone and only the scale
    // counts.
    const Size s = AffineTransform::translation(100, 100).scaled(2, 3).apply(Size{1, 1});
    EXPECT_EQ(s, (Size{2, 3}));
}
