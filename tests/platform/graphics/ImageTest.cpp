#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageResizing.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;
using namespace graphics_test;

TEST(ImageTest, CropsInPixelSpaceWithinTheImage) {
    const auto image = gridImage(10, 8, 2);
    const auto piece = image->cropped(Rect::make(2, 3, 4, 2));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->pixelWidth(), 4);
    EXPECT_EQ(piece->pixelHeight(), 2);
    EXPECT_EQ(piece->scale(), 2);
    EXPECT_EQ(piece->size(), (Size{2, 1}));
    EXPECT_EQ(piece->pixelAt(0, 0), image->pixelAt(2, 3));
    EXPECT_EQ(piece->pixelAt(3, 1), image->pixelAt(5, 4));

    // Limited to the image; fractions widen to whole pixels.
    const auto edge = image->cropped(Rect::make(8.5, 6, 10, 10));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->pixelWidth(), 2);
    EXPECT_EQ(edge->pixelHeight(), 2);
    EXPECT_EQ(edge->pixelAt(0, 0), image->pixelAt(8, 6));

    EXPECT_FALSE(image->cropped(Rect::make(10, 0, 5, 5)));
    EXPECT_FALSE(image->cropped(Rect::make(-5, 0, 5, 5)));
    EXPECT_FALSE(image->cropped(Rect::null()));
}

TEST(ImageTest, MaskSampleZeroShowsAndFullHides) {
    const auto red = Image::filled(5, 1, Color::rgba(1, 0, 0));
    const auto mask = Image::create(5, 1,
                                    {argb(255, 0, 0, 0), argb(255, 255, 255, 255), argb(255, 128, 128, 128),
                                     argb(0, 0, 0, 0), argb(128, 0, 0, 0)});
    const auto masked = red->masked(*mask);
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->pixelAt(0, 0), argb(255, 255, 0, 0)); // black shows
    EXPECT_EQ(masked->pixelAt(1, 0), 0u);                   // white hides
    EXPECT_TRUE(pixelNear(masked->pixelAt(2, 0), argb(127, 127, 0, 0), 1));
    EXPECT_EQ(masked->pixelAt(3, 0), 0u); // a transparent mask pixel reads as white
    EXPECT_TRUE(pixelNear(masked->pixelAt(4, 0), argb(128, 128, 0, 0), 1));

    // A mask of another size is scaled to the image.
    const auto halfMask = Image::create(2, 1, {argb(255, 0, 0, 0), argb(255, 255, 255, 255)});
    const auto wide = Image::filled(8, 2, Color::white(), 2)->masked(*halfMask);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->scale(), 2);
    EXPECT_EQ(wide->pixelAt(0, 1) >> 24, 255u);
    EXPECT_EQ(wide->pixelAt(7, 1) >> 24, 0u);
}

TEST(ImageTest, StretchableKeepsCapPixels) {
    struct Case {
        double scale;
        int pixels; // square image of distinct pixels
        int cap;    // left and top caps, in points
        Size dest;
    };
    // 5 x 5 with caps 2: columns and rows 0-1 and 3-4 are caps, 2 stretches. At scale 2, 6 x 6
    // pixels with caps of one point: two pixels each.
    const Case cases[] = {{1, 5, 2, {20, 12}}, {2, 6, 1, {11, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const auto image = gridImage(c.pixels, c.pixels, c.scale)->stretchable(c.cap, c.cap);
        ASSERT_TRUE(image->isStretchable());
        Context context(c.dest, c.scale);
        context.drawImage(*image, Rect{{0, 0}, c.dest});
        const auto out = context.makeImage();
        const int w = out->pixelWidth(), h = out->pixelHeight(), n = c.pixels;
        const int cap = static_cast<int>(c.cap * c.scale);
        for (int y = 0; y < cap; ++y) {
            for (int x = 0; x < cap; ++x) {
                EXPECT_EQ(out->pixelAt(x, y), image->pixelAt(x, y)) << "top left " << x << "," << y;
                EXPECT_EQ(out->pixelAt(w - cap + x, h - cap + y), image->pixelAt(n - cap + x, n - cap + y))
                    << "bottom right " << x << "," << y;
                EXPECT_EQ(out->pixelAt(w - cap + x, y), image->pixelAt(n - cap + x, y)) << "top right";
                EXPECT_EQ(out->pixelAt(x, h - cap + y), image->pixelAt(x, n - cap + y)) << "bottom left";
            }
        }
        if (c.scale == 1) {
            // The middle is the stretched pixel; the edges stretch one way only.
            EXPECT_EQ(out->pixelAt(w / 2, h / 2), image->pixelAt(cap, cap));
            EXPECT_EQ(out->pixelAt(w / 2, 0), image->pixelAt(cap, 0));
            EXPECT_EQ(out->pixelAt(0, h / 2), image->pixelAt(0, cap));
        }
    }
}

TEST(ImageTest, StretchCapsOfZeroAndSmallDestinations) {
    const auto image = gridImage(5, 5)->stretchable(2, 0);
    EXPECT_EQ(image->capInsets(), (EdgeInsets{0, 2, 0, 2}));
    // Caps past the image leave one column to stretch.
    EXPECT_EQ(gridImage(5, 5)->stretchable(9, 9)->leftCapWidth(), 4);
    EXPECT_EQ(gridImage(5, 5)->capInsets(), EdgeInsets{});

    // Vertically the whole image scales: 5 rows into 10, each source row twice.
    Context tall({5, 10}, 1);
    tall.setInterpolation(Interpolation::none);
    tall.drawImage(*image, Rect::make(0, 0, 5, 10));
    auto out = tall.makeImage();
    EXPECT_EQ(out->pixelAt(0, 0), image->pixelAt(0, 0));
    EXPECT_EQ(out->pixelAt(0, 9), image->pixelAt(0, 4));
    EXPECT_EQ(out->pixelAt(4, 9), image->pixelAt(4, 4));

    // Narrower than both caps: the caps shrink in proportion and nothing is drawn outside.
    Context narrow({6, 5}, 1);
    narrow.drawImage(*image, Rect::make(1, 0, 2, 5));
    out = narrow.makeImage();
    EXPECT_EQ(out->pixelAt(0, 2), 0u);
    EXPECT_EQ(out->pixelAt(3, 2), 0u);
    EXPECT_NE(out->pixelAt(1, 2), 0u);
    EXPECT_NE(out->pixelAt(2, 2), 0u);
}

TEST(ImageTest, CompositesResizesAndRescales) {
    const auto base = Image::filled(4, 4, Color::rgba(0, 0, 1), 2);
    const auto dot = Image::filled(2, 2, Color::rgba(1, 0, 0, 0.5), 2); // 1 x 1 point
    const auto both = base->composited(*dot, Rect::make(1, 1, 1, 1));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->scale(), 2);
    EXPECT_EQ(both->pixelAt(0, 0), argb(255, 0, 0, 255));
    EXPECT_TRUE(pixelNear(both->pixelAt(3, 3), argb(255, 128, 0, 127), 1));
    EXPECT_EQ(base->pixelAt(3, 3), argb(255, 0, 0, 255)); // the receiver is untouched

    const auto big = gridImage(4, 4)->resized(8, 8, Interpolation::none);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pixelAt(7, 7), gridImage(4, 4)->pixelAt(3, 3));
    EXPECT_EQ(big->pixelAt(2, 5), gridImage(4, 4)->pixelAt(1, 2));
    EXPECT_FALSE(gridImage(4, 4)->resized(0, 8));

    const auto retina = gridImage(4, 6)->withScale(2);
    EXPECT_EQ(retina->size(), (Size{2, 3}));
    EXPECT_EQ(retina->pixelAt(1, 1), gridImage(4, 6)->pixelAt(1, 1));
}

// A resize made again from the last one where only a sprite moved must be, word for word, the
// whole resize: shrinking a little and a lot, growing, one axis only, and sprites on the edges.
TEST(ImageTest, AResizeRedoneWhereASpriteMovedIsTheWholeResize) {
    auto noise = [](int width, int height, unsigned seed) {
        std::vector<std::uint32_t> words(std::size_t(width) * height);
        for (auto& word : words) {
            seed = seed * 1664525u + 1013904223u;
            word = 0xff000000u | (seed >> 8);
        }
        return Image::create(width, height, std::move(words));
    };
    struct Case {
        int width, height, toWidth, toHeight;
        Rect sprite;
    };
    const Case cases[] = {
        {320, 568, 320, 512, Rect::make(40.5, 60.25, 40, 40)}, // a video frame from a phone screen
        {640, 1136, 320, 512, Rect::make(100, 700, 80, 80)},   // from retina pixels
        {400, 300, 40, 30, Rect::make(200, 100, 10, 10)},      // a tenth
        {100, 80, 250, 200, Rect::make(10, 10, 5, 5)},         // growing
        {300, 200, 150, 200, Rect::make(0, 0, 30, 30)},        // one axis, at the corner
        {300, 200, 270, 180, Rect::make(280, 185, 40, 40)},    // partly off the picture
        {768, 1024, 480, 640, Rect::make(370, 500, 30, 30)},   // at the centre
        {200, 150, 120, 90, Rect::make(-10, -10, 220, 170)},   // over all of it
    };
    for (const Interpolation filter : {Interpolation::low, Interpolation::medium, Interpolation::high}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight
                                            << " filter " << int(filter));
            const auto background = noise(c.width, c.height, 7);
            const auto sprite = noise(int(c.sprite.width()), int(c.sprite.height()), 11);
            const auto before = background->resized(c.toWidth, c.toHeight, filter);
            const auto frame = background->composited(*sprite, c.sprite);
            ASSERT_TRUE(before && frame);
            const auto expected = frame->resized(c.toWidth, c.toHeight, filter);
            const auto redone = resizedFrom(*frame, *before, c.sprite, filter);
            ASSERT_TRUE(expected && redone);
            ASSERT_EQ(redone->pixelWidth(), c.toWidth);
            ASSERT_EQ(redone->pixelHeight(), c.toHeight);
            EXPECT_EQ(std::memcmp(redone->pixels(), expected->pixels(), std::size_t(c.toWidth) * c.toHeight * 4), 0);
        }
    }
}
