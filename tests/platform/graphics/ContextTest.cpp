/*
 * Draws small shapes into bitmap contexts and compares single pixels with values worked out by
 * hand. Drawing calls take points in the current coordinate space, while pixel() reads device
 * pixels, so the two differ wherever a scale or transform is set. Colours are compared as ARGB
 * with the colour channels already multiplied by alpha. Settings such as colour, alpha, blend mode
 * and clip stay in force for later calls until they are changed or restored, so the order of calls
 * within a test matters.
 */
#include "platform/graphics/Context.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace platform;
using namespace graphics_test;

namespace {

const std::uint32_t kRed = argb(255, 255, 0, 0);
const std::uint32_t kBlue = argb(255, 0, 0, 255);

// Pixels lie row by row with no padding, so in a context 21 pixels wide (9, 9) is at index 9 * 21
// + 9 = 198. There is no bounds check: x and y must lie inside the bitmap.
std::uint32_t pixel(Context& context, int x, int y) {
    return context.pixels()[static_cast<std::size_t>(y) * context.pixelWidth() + x];
}

} // namespace

TEST(ContextTest, DrawsInPointsAtItsScale) {
    Context context({10.25, 5}, 2);
    EXPECT_EQ(context.pixelWidth(), 21); // rounded up
    EXPECT_EQ(context.pixelHeight(), 10);
    context.setFillColor(Color::rgba(1, 0, 0));
    context.fillRect(Rect::make(0, 0, 5, 5));
    // Five points at scale 2 fill pixels 0 to 9, so 9 is the last painted column and 10 the first
    // blank one.
    EXPECT_EQ(pixel(context, 9, 9), kRed);
    EXPECT_EQ(pixel(context, 10, 0), 0u);
    const auto image = context.makeImage();
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->pixelAt(9, 9), kRed);

    // An image of 2 x 2 pixels at scale 2 covers one point: two device pixels.
    Context canvas({4, 4}, 2);
    canvas.drawImage(*Image::filled(2, 2, Color::rgba(0, 0, 1), 2), Point{1, 1});
    EXPECT_EQ(pixel(canvas, 2, 2), kBlue);
    EXPECT_EQ(pixel(canvas, 3, 3), kBlue);
    EXPECT_EQ(pixel(canvas, 4, 4), 0u);
}

TEST(ContextTest, TransformsSaveAndRestore) {
    Context context({20, 20}, 1);
    context.save();
    context.translateBy(10, 0);
    context.rotateBy(std::numbers::pi / 2);
    // Each context call acts before the ones already made, so a point is rotated first and
    // translated second. concat() applies its left side first, hence the reversed order here.
    const AffineTransform expected = AffineTransform::rotation(std::numbers::pi / 2).concat(
        AffineTransform::translation(10, 0));
    const AffineTransform ctm = context.ctm();
    EXPECT_NEAR(ctm.a, expected.a, 1e-9);
    EXPECT_NEAR(ctm.b, expected.b, 1e-9);
    EXPECT_NEAR(ctm.tx, 10, 1e-9);
    context.setFillColor(Color::rgba(1, 0, 0));
    // The quarter turn sends (x, y) to (-y, x) and the translation adds 10 to x, so corner (2, 2)
    // goes to (8, 2) and (3, 3) to (7, 3).
    context.fillRect(Rect::make(2, 2, 1, 1)); // lands at x 10 - 3 .. 10 - 2, y 2 .. 3
    context.restore();
    EXPECT_TRUE(context.ctm().isIdentity());
    EXPECT_EQ(pixel(context, 7, 2), kRed);
    context.fillRect(Rect::make(0, 0, 1, 1)); // the fill colour was restored to black
    EXPECT_EQ(pixel(context, 0, 0), argb(255, 0, 0, 0));
    context.restore(); // unmatched: ignored
    context.fillRect(Rect::make(1, 0, 1, 1));
    EXPECT_EQ(pixel(context, 1, 0), argb(255, 0, 0, 0));
}

TEST(ContextTest, BadInputLeavesTheContextWorking) {
    Context context({10, 10}, 1);
    context.save();
    context.scaleBy(0, 0); // a singular space draws nothing...
    context.fillRect(Rect::make(0, 0, 10, 10));
    EXPECT_EQ(pixel(context, 5, 5), 0u);
    context.restore(); // ...until its restore
    // A pattern of zero total length would never advance along the line, and a negative length has
    // no meaning. The stroke below must still paint pixel (5, 5) after both.
    context.setLineDash(0, {0, 0});
    context.setLineDash(0, {-1, 2});
    context.setLineWidth(2);
    context.moveTo(Point{0, 5});
    // The NaN point must not spoil the rest of the path: the line at y 5, two points wide, still
    // has to cover rows 4 and 5 in the middle.
    context.lineTo(Point{std::numeric_limits<double>::quiet_NaN(), 5});
    context.lineTo(Point{10, 5});
    context.strokePath();
    EXPECT_EQ(pixel(context, 5, 5), argb(255, 0, 0, 0));
    // However the negative start radius is handled, the fill must come out white, the colour of
    // the only stop, and not the default black.
    context.setFillRadialGradient({{0, Color::white()}}, Point{0, 0}, -3, Point{0, 0}, 5);
    context.fillRect(Rect::make(0, 0, 2, 2));
    EXPECT_EQ(pixel(context, 0, 0), argb(255, 255, 255, 255));
}

TEST(ContextTest, BlendModes) {
    // With a backdrop of 0.5, normal at half alpha gives red 0.5 + 0.25 = 0.75 (191) and 0.25 (64)
    // elsewhere; multiply gives 0.5 * 0.5 = 0.25 (64); screen gives 1 - 0.25 = 0.75 (191). copy
    // ignores the backdrop and stores the source with its alpha, while destinationIn keeps the
    // backdrop scaled by the source's alpha.
    struct Case {
        BlendMode mode;
        Color source;
        std::uint32_t expected;
    };
    // Over an opaque mid grey.
    const Case cases[] = {
        {BlendMode::normal, Color::rgba(1, 0, 0, 0.5), argb(255, 191, 64, 64)},
        {BlendMode::multiply, Color::grey(0.5), argb(255, 64, 64, 64)},
        {BlendMode::screen, Color::grey(0.5), argb(255, 191, 191, 191)},
        {BlendMode::copy, Color::rgba(1, 0, 0, 0.5), argb(128, 128, 0, 0)},
        {BlendMode::clear, Color::white(), 0},
        {BlendMode::destinationOut, Color::rgba(0, 0, 0, 1), 0},
        {BlendMode::destinationIn, Color::rgba(0, 0, 0, 0.5), argb(128, 64, 64, 64)},
        {BlendMode::sourceIn, Color::rgba(1, 0, 0, 1), kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Context context({4, 4}, 1);
        context.setFillColor(Color::grey(0.5));
        context.fillRect(Rect::make(0, 0, 4, 4));
        // Set only after the grey is down, so the backdrop itself is painted with the normal mode.
        // A new context for each case keeps one mode from affecting the next.
        context.setBlendMode(c.mode);
        context.setFillColor(c.source);
        context.fillRect(Rect::make(0, 0, 2, 2));
        EXPECT_TRUE(pixelNear(pixel(context, 1, 1), c.expected, 2));
    }
}

TEST(ContextTest, AlphaAndGradients) {
    Context context({20, 2}, 1);
    context.setAlpha(0.5);
    context.setFillColor(Color::white());
    context.fillRect(Rect::make(0, 0, 2, 2));
    // White at half alpha is 128 in all four channels because the colour is stored multiplied by
    // alpha.
    EXPECT_TRUE(pixelNear(pixel(context, 0, 0), argb(128, 128, 128, 128), 1));
    context.drawImage(*Image::filled(1, 1, Color::rgba(0, 0, 1)), Rect::make(2, 0, 2, 2));
    EXPECT_TRUE(pixelNear(pixel(context, 3, 1), argb(128, 0, 0, 128), 1));

    // The alpha would otherwise still halve the gradient fill.
    context.setAlpha(1);
    context.setFillLinearGradient({{0, Color::rgba(1, 0, 0)}, {1, Color::rgba(0, 0, 1)}}, Point{4, 0}, Point{20, 0});
    context.fillRect(Rect::make(4, 0, 16, 2));
    // The gradient spans 16 pixels and is sampled inside each one: the centre of pixel 4 is at
    // 4.5, about 3% of the way to blue. The end colours are therefore only approached, which the
    // wide tolerance allows for.
    EXPECT_TRUE(pixelNear(pixel(context, 4, 0), kRed, 16));
    EXPECT_TRUE(pixelNear(pixel(context, 19, 0), kBlue, 16));
    EXPECT_TRUE(pixelNear(pixel(context, 12, 0), argb(255, 128, 0, 128), 16));
}

TEST(ContextTest, StrokesWithWidthCapsAndDashes) {
    Context context({20, 10}, 1);
    context.setStrokeColor(Color::rgba(1, 0, 0));
    context.setLineWidth(2);
    context.setLineCap(LineCap::butt);
    context.moveTo(Point{2, 5});
    context.lineTo(Point{8, 5});
    context.strokePath();
    // A width of 2 centred on y 5 covers rows 4 and 5, leaving row 3 untouched.
    EXPECT_EQ(pixel(context, 5, 4), kRed);
    EXPECT_EQ(pixel(context, 5, 3), 0u);
    EXPECT_EQ(pixel(context, 1, 5), 0u); // butt: no cap past the end
    EXPECT_FALSE(context.hasPath());     // stroking used the path up

    context.setLineCap(LineCap::square);
    context.setLineDash(0, {2, 2});
    context.moveTo(Point{10, 5});
    context.lineTo(Point{20, 5});
    context.strokePath();
    EXPECT_EQ(pixel(context, 9, 5), kRed); // the square cap reaches back one point
    // The first dash runs from 10 to 12 and its square cap adds half the line width, reaching 13.
    // Pixel 12 is painted although it lies in the gap of the pattern.
    EXPECT_EQ(pixel(context, 12, 5), kRed);
}

TEST(ContextTest, ClipsToRectPathAndMask) {
    Context context({10, 10}, 1);
    context.save();
    context.clipToRect(Rect::make(0, 0, 5, 10));
    context.beginPath();
    context.addEllipse(Rect::make(0, 0, 10, 10));
    context.clip();
    // Clips intersect: the ellipse's box is 10 wide, but the earlier rectangle cuts it to 5.
    EXPECT_EQ(context.clipBoundingBox(), Rect::make(0, 0, 5, 10));
    context.setFillColor(Color::rgba(1, 0, 0));
    context.fillRect(Rect::make(0, 0, 10, 10));
    context.restore();
    EXPECT_EQ(pixel(context, 4, 5), kRed);
    EXPECT_EQ(pixel(context, 6, 5), 0u); // outside the rectangle
    // The centre of this pixel is about 6.4 from the middle of the ellipse, whose radius is 5.
    EXPECT_EQ(pixel(context, 0, 0), 0u); // outside the ellipse
    context.setFillColor(Color::rgba(0, 0, 1));
    context.fillRect(Rect::make(9, 9, 1, 1)); // the clip ended at restore
    EXPECT_EQ(pixel(context, 9, 9), kBlue);
}

TEST(ContextTest, MaskClipSeesTheDestinationAndEndsAtRestore) {
    // Left half of the mask covers, right half is transparent.
    const auto mask = Image::create(2, 1, {argb(255, 255, 255, 255), 0});
    Context context({4, 2}, 1);
    context.setFillColor(Color::grey(0.5));
    context.fillRect(Rect::make(0, 0, 4, 2));
    context.save();
    // The two mask pixels are stretched over four columns, so the outermost columns, 0 and 3, show
    // the covered and the transparent half.
    context.clipToMask(*mask, Rect::make(0, 0, 4, 2));
    context.setBlendMode(BlendMode::multiply);
    // Multiplying needs the grey already on the canvas: 0.5 * 0.5 gives 64. Blended against an
    // empty layer instead, the fill would stay plain grey at 128.
    context.fillRect(Rect::make(0, 0, 4, 2)); // grey 0.5 multiplies the grey below
    // Seen before the restore...
    EXPECT_TRUE(pixelNear(context.makeImage()->pixelAt(0, 0), argb(255, 64, 64, 64), 1));
    EXPECT_TRUE(pixelNear(pixel(context, 3, 1), argb(255, 128, 128, 128), 1));
    context.restore();
    // ...and after it.
    EXPECT_TRUE(pixelNear(pixel(context, 0, 0), argb(255, 64, 64, 64), 1));
    EXPECT_TRUE(pixelNear(pixel(context, 3, 1), argb(255, 128, 128, 128), 1));
    context.setFillColor(Color::rgba(1, 0, 0));
    context.fillRect(Rect::make(3, 0, 1, 1));
    EXPECT_EQ(pixel(context, 3, 0), kRed);
}

TEST(ContextTest, ShadowsAreOffsetBlurredAndUntransformed) {
    Context context({40, 40}, 2);
    context.scaleBy(2, 2); // the shadow offset ignores the transform
    context.setShadow({3, 3}, 0, Color::black());
    context.setFillColor(Color::rgba(1, 0, 0));
    // In pixels the square covers 8 to 23 on both axes. The offset of 3 points is 6 pixels, so the
    // shadow covers 14 to 29, and (28, 28) is in the shadow but clear of the square.
    context.fillRect(Rect::make(2, 2, 4, 4)); // points 4..12 on the canvas
    EXPECT_EQ(pixel(context, 10, 10), kRed);
    EXPECT_EQ(pixel(context, 28, 28), argb(255, 0, 0, 0)); // 12..15 points: the shadow
    EXPECT_EQ(pixel(context, 32, 10), 0u);

    Context blurred({40, 40}, 1);
    blurred.setShadow({0, 10}, 6, Color::black());
    blurred.setFillColor(Color::rgba(1, 0, 0));
    blurred.fillRect(Rect::make(10, 5, 20, 10));
    // The shape covers rows 5 to 14 and its shadow, before blurring, rows 15 to 24. Rows 21, 25
    // and 28 are thus inside, just past and well past the shadow's edge, and alpha must fall from
    // one to the next.
    const std::uint32_t inside = pixel(blurred, 20, 21) >> 24;
    const std::uint32_t edge = pixel(blurred, 20, 25) >> 24;
    const std::uint32_t beyond = pixel(blurred, 20, 28) >> 24;
    EXPECT_GT(inside, edge);
    EXPECT_GT(edge, beyond);
    EXPECT_GT(beyond, 0u); // blurred past the shape's edge
    EXPECT_EQ(pixel(blurred, 20, 10), kRed);

    blurred.clearShadow();
    blurred.fillRect(Rect::make(0, 35, 5, 5));
    EXPECT_EQ(pixel(blurred, 2, 39), kRed);
}
