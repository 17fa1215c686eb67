// Number images from the digit strip: glyph order, composition, sizes per device, the signed and
// suffixed forms with their caches, and strips that are missing.

#include "WidgetTest.h"

#include "shell/widgets/BubblePickerNumbers.h"
#include "shell/widgets/CustomNumbers.h"
#include "shell/foundation/ImageExtras.h"

#include <climits>

using platform::Image;
using platform::Size;
using Kind = platform::DeviceProfile::Kind;

// The fixture adds nothing to WidgetTest. The tests build their expected pictures from the strip
// or from the glyphs of imagesArray, so no finished picture has to be stored.
class NumberImagesTest : public WidgetTest {};

TEST_F(NumberImagesTest, GlyphsAreTheStripRowsWithZeroFirst) {
    for (Kind kind : {Kind::Phone, Kind::RetinaPhone, Kind::RetinaPad}) {
        SCOPED_TRACE(static_cast<int>(kind));
        useDevice(kind);
        const bool tablet = kind == Kind::RetinaPad;
        const auto strip = imageNamed(tablet ? "percents-forRaisingIpad.png" : "percents-forRaising.png");
        ASSERT_TRUE(strip);
        // Layout numbers are in points while the cut below is made in pixels, so this scale
        // converts between them.
        const double k = strip->scale();
        const auto numbers = BubblePickerNumbers::create();
        EXPECT_EQ(numbers->isRetina(), kind == Kind::RetinaPhone);
        ASSERT_EQ(numbers->imagesArray().size(), 15u);
        // Rows start 50 points apart but a glyph is just 28 high, so 22 points below each glyph
        // are left out of the cut. The tablet strip doubles all these measures.
        const double pitch = tablet ? 100 : 50;
        const double width = tablet ? 36 : 18;
        const double height = tablet ? 56 : 28;
        for (int row = 0; row < 15; ++row) {
            SCOPED_TRACE(row);
            // Rows 0 to 8 hold the digits 1 to 9 and row 9 holds the zero, while the array puts
            // zero first so that a digit is its own index. Row 0 goes to index 1, row 9 to index
            // 0, and the signs from row 10 on keep their place.
            const std::size_t index = row == 9 ? 0 : (row < 9 ? row + 1 : row);
            // Row 11 holds a wider glyph, 21 points against 18, so it needs a width of its own or
            // its right edge would be cut off.
            const double w = row == 11 ? (tablet ? 42 : 21) : width;
            // On a strip of scale 2 with the phone layout, row 2 starts at pixel 2 * 50 * 2 = 200
            // and the cut is 36 by 56 pixels.
            const auto expected = strip->cropped(platform::Rect::make(0, row * pitch * k, w * k, height * k));
            const auto& glyph = numbers->imagesArray()[index];
            EXPECT_TRUE(samePixels(*glyph, *expected));
            // The size is compared in points, so a glyph that lost the scale of its strip would
            // fail here even with the right pixels.
            EXPECT_EQ(glyph->size(), (Size{w, height}));
        }
    }
}

TEST_F(NumberImagesTest, NumbersAreTheirDigitsJoinedWithTheOverlapOfTheDevice) {
    struct Case {
        Kind kind;
        double digitWidth;
        double overlap;
        double height;
    };
    for (const Case& c : {Case{Kind::Phone, 18, 8, 28}, Case{Kind::RetinaPhone4Inch, 18, 8, 28},
                          Case{Kind::RetinaPad, 36, 12, 56}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        useDevice(c.kind);
        const auto numbers = BubblePickerNumbers::create();
        const auto& g = numbers->imagesArray();
        // The values cover a single digit, a zero inside a number, seven digits and the largest
        // number that is still drawn.
        for (std::int64_t n : {0LL, 7LL, 105LL, 9'999'999LL, 10'000'000LL}) {
            SCOPED_TRACE(n);
            const auto image = numbers->getImageForNumber(n);
            ASSERT_TRUE(image);
            const double digits = static_cast<double>(std::to_string(n).size());
            // Each join hides one overlap, so n digits lose n - 1 of them. For 105 the phone gives
            // 3 * 18 - 2 * 8 = 38 points and the tablet 3 * 36 - 2 * 12 = 84.
            EXPECT_EQ(image->size(), (Size{digits * c.digitWidth - (digits - 1) * c.overlap, c.height}));
            EXPECT_EQ(image->scale(), c.kind == Kind::RetinaPhone4Inch ? 2.0 : 1.0);
        }
        // Zero still has one digit to draw, and with no join the picture matches the glyph itself.
        EXPECT_TRUE(samePixels(*numbers->getImageForNumber(0), *g[0]));
        // The inner zero is kept.
        EXPECT_TRUE(samePixels(*numbers->getImageForNumber(105),
                               *numbers->mergeImage(numbers->mergeImage(g[1], g[0]), g[5])));
        // Ten million is the last number accepted; one more, or any step below zero, gives no
        // image and not a shortened one.
        EXPECT_FALSE(numbers->getImageForNumber(10'000'001));
        EXPECT_FALSE(numbers->getImageForNumber(-1));
    }
}

TEST_F(NumberImagesTest, MergeOverlapsByEightLessTheSpacingInWholePoints) {
    useDevice(Kind::Phone);
    const auto numbers = BubblePickerNumbers::create();
    const auto& g = numbers->imagesArray();
    // Two glyphs of 18 points overlap by 8 less the spacing, so the width is 28 plus the spacing.
    // 4 gives 32, -4 overlaps more and gives 24, and 8 sets them edge to edge at 36. 2.5 would
    // give 30.5 and comes out as 31.
    const struct {
        double spacing;
        double width;
    } cases[] = {{0, 28}, {4, 32}, {2.5, 31}, {-4, 24}, {8, 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacing);
        EXPECT_EQ(numbers->mergeImage(g[1], g[2], c.spacing)->size(), (Size{c.width, 28}));
    }
    // A missing first image yields no image, so a failed step in a chain of merges is not hidden
    // by the next one.
    EXPECT_FALSE(numbers->mergeImage(nullptr, g[2], 0));
}

TEST_F(NumberImagesTest, SignedFormsPutTheirSignFirst) {
    const auto numbers = BubblePickerNumbers::create();
    const auto& g = numbers->imagesArray();
    using G = BubblePickerNumbers::Glyph;
    EXPECT_TRUE(
        samePixels(*numbers->getImageForNumberWithPlusPrefix(3), *numbers->mergeImage(g[G::kPlus], g[3])));
    EXPECT_TRUE(
        samePixels(*numbers->getImageForNumberWithPlusPrefix(-3), *numbers->mergeImage(g[G::kMinus], g[3])));
    EXPECT_TRUE(
        samePixels(*numbers->getImageForNumberWithPlusPrefix(0), *numbers->mergeImage(g[G::kPlus], g[0])));
    // The expected picture grows from the left: the signed number first, then one dot per merge
    // with the normal overlap.
    auto dots = numbers->getImageForNumberWithPlusPrefix(12);
    for (int i = 0; i < 3; ++i)
        dots = numbers->mergeImage(dots, g[G::kDot]);
    EXPECT_TRUE(samePixels(*numbers->getImageForNumberWithPlusPrefixAndDotDotDot(12), *dots));
    // This compares pointers, not pixels: the sign is handed out as the very glyph held in the
    // array.
    EXPECT_EQ(numbers->getImageForPlusSign(), g[G::kPlus]);

    // The smallest integer has no absolute value to draw; numbers too large have no digits.
    EXPECT_FALSE(numbers->getImageForNumberWithPlusPrefix(INT_MIN));
    // Negating INT_MIN overflows an int, so the forms that draw a minus and then the absolute
    // value have to refuse it.
    EXPECT_FALSE(numbers->getImageForNumberWithPlusPrefixAndDotDotDot(INT_MIN));
    EXPECT_FALSE(numbers->getImageForNumberWithX(INT_MIN));
    // INT_MAX is above the limit of ten million, so its digits cannot be drawn, and a sign alone
    // is not returned in their place.
    EXPECT_FALSE(numbers->getImageForNumberWithPlusPrefix(INT_MAX));
}

TEST_F(NumberImagesTest, TimesAndPlusSuffixesKeepTheirOwnImagesPerNumber) {
    const auto numbers = BubblePickerNumbers::create();
    const auto& g = numbers->imagesArray();
    using G = BubblePickerNumbers::Glyph;

    // The negative number is asked for first on purpose. If images were kept by absolute value,
    // the call for 7 would get the picture of -7 back.
    const auto negative = numbers->getImageForNumberWithX(-7);
    const auto positive = numbers->getImageForNumberWithX(7);
    ASSERT_TRUE(negative && positive);
    EXPECT_FALSE(samePixels(*negative, *positive));
    EXPECT_TRUE(samePixels(*negative,
                           *numbers->mergeImage(numbers->mergeImage(g[G::kMinus], g[7]), g[G::kTimes], 4)));
    // The times sign is joined with a spacing of 4, while the plus suffix below uses the default
    // overlap.
    EXPECT_TRUE(samePixels(*positive, *numbers->mergeImage(g[7], g[G::kTimes], 4)));
    // Equal pointers show that the second call returns the kept image and does not draw a new one.
    EXPECT_EQ(numbers->getImageForNumberWithX(7), positive);

    // The plus form of a number already drawn with the times sign is its own image, and the other
    // way round.
    const auto plus = numbers->getImageForNumberWithPlus(7);
    ASSERT_TRUE(plus);
    EXPECT_TRUE(samePixels(*plus, *numbers->mergeImage(g[7], g[G::kPlus])));
    EXPECT_EQ(numbers->getImageForNumberWithPlus(7), plus);
    // Drawing the plus form in between must not replace the times image kept for the same number.
    EXPECT_EQ(numbers->getImageForNumberWithX(7), positive);
    // The number 8 is fresh, so here the plus form is drawn first and the times form must not pick
    // it up.
    const auto plusFirst = numbers->getImageForNumberWithPlus(8);
    EXPECT_FALSE(samePixels(*numbers->getImageForNumberWithX(8), *plusFirst));
    // The plus suffix has no form for negative numbers, unlike the times suffix, which draws a
    // minus in front.
    EXPECT_FALSE(numbers->getImageForNumberWithPlus(-8));
}

TEST_F(NumberImagesTest, CustomNumbersCutTenDigitsAndOverlapByNine) {
    for (Kind kind : {Kind::RetinaPhone4Inch, Kind::Pad}) {
        SCOPED_TRACE(static_cast<int>(kind));
        useDevice(kind);
        // The layout is passed in by the caller as glyph width, glyph height and row distance, so
        // the same numbers must match the strip chosen for the device.
        const bool tablet = kind == Kind::Pad;
        // The bubble strip's first ten rows are digits in the same order.
        const auto numbers = tablet ? CustomNumbers::create("percents-forRaisingIpad.png", 36, 56, 100)
                                    : CustomNumbers::create("percents-forRaising.png", 18, 28, 50);
        const auto bubble = BubblePickerNumbers::create();
        ASSERT_EQ(numbers->imagesArray().size(), 10u);
        for (std::size_t d = 0; d < 10; ++d)
            EXPECT_TRUE(samePixels(*numbers->imagesArray()[d], *bubble->imagesArray()[d])) << d;
        EXPECT_EQ(numbers->imgHeight(), tablet ? 56 : 28);

        const auto image = numbers->getImageForNumber(105);
        ASSERT_TRUE(image);
        // For 105 the phone gives 3 * 18 - 2 * 9 = 36 points. The tablet overlaps by 17 and gives
        // 3 * 36 - 2 * 17 = 74.
        EXPECT_EQ(image->size(), tablet ? (Size{3 * 36 - 2 * 17, 56}) : (Size{3 * 18 - 2 * 9, 28}));
        EXPECT_EQ(numbers->getImageForNumber(105), image);
        // The limit here is one million, ten times lower than for the bubble numbers.
        EXPECT_TRUE(numbers->getImageForNumber(1'000'000));
        EXPECT_FALSE(numbers->getImageForNumber(1'000'001));
        EXPECT_FALSE(numbers->getImageForNumber(-5));
    }
}

TEST_F(NumberImagesTest, MissingStripsGiveNoImages) {
    // The fixture bundle has no digit strips until a test adds them, so the objects below are
    // created without art.
    useFixtureBundle();
    const auto bubble = BubblePickerNumbers::create();
    EXPECT_TRUE(bubble->imagesArray().empty());
    EXPECT_FALSE(bubble->getImageForNumber(5));
    EXPECT_FALSE(bubble->getImageForNumberWithPlusPrefix(-5));
    EXPECT_FALSE(bubble->getImageForNumberWithX(5));
    EXPECT_FALSE(bubble->getImageForPlusSign());
    // This lookup fails because the strip is added further down. The failure must not be
    // remembered, or the last check would find no strip either.
    EXPECT_FALSE(CustomNumbers::create("digits.png", 10, 10, 12)->getImageForNumber(5));

    // A strip too short for its rows is not used.
    addFixtureImage("digits.png", 10, 100);
    // With rows 12 points apart the tenth starts at 9 * 12 = 108, past the end of a strip 100
    // high. The whole strip is then refused, not just the rows that are missing.
    EXPECT_TRUE(CustomNumbers::create("digits.png", 10, 10, 12)->imagesArray().empty());
    // With rows 10 apart the tenth ends at 9 * 10 + 10 = 100, exactly the strip's height, which is
    // still accepted.
    EXPECT_EQ(CustomNumbers::create("digits.png", 10, 10, 10)->imagesArray().size(), 10u);
}
