// The jigsaw's pieces: edge shapes, outline masks, cutting, the shadow and the template.

#include "minigames/puzzles/QZJigsawCutter.h"

#include "platform/core/Random.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace jigsaw_test {
namespace {

using Cutter = QZJigsawCutter;

std::shared_ptr<QZRandomPuzzlePiece> shape(int left, int right, int top, int bottom) {
    auto piece = std::make_shared<QZRandomPuzzlePiece>();
    piece->setLeft(left);
    piece->setRight(right);
    piece->setTop(top);
    piece->setBottom(bottom);
    return piece;
}

bool dark(const platform::Image& mask, double x, double y) {
    return (mask.pixelAt(static_cast<int>(x), static_cast<int>(y)) & 0xFF) < 40;
}
bool light(const platform::Image& mask, double x, double y) {
    return (mask.pixelAt(static_cast<int>(x), static_cast<int>(y)) & 0xFF) > 215;
}

// A picture whose every pixel differs: red by x, green by y.
std::shared_ptr<platform::Image> gradient(int side, double scale) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels.push_back(0xFF000000u | (static_cast<std::uint32_t>(x * 255 / side) << 16) |
                             (static_cast<std::uint32_t>(y * 255 / side) << 8) | 0x40u);
    return platform::Image::create(side, side, std::move(pixels), scale);
}

TEST(JigsawCuttingTest, LayoutsHaveFlatBordersPairedInnerEdgesAndEvenChances) {
    int tabs[4][4][2] = {};
    const int runs = 10000;
    platform::DefaultRandom random(42);
    for (int run = 0; run < runs; ++run) {
        const auto layout = Cutter::randomlyGeneratePuzzleLayout(16, random);
        ASSERT_EQ(layout.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const auto& cell = *layout[i][j];
                if (j == 0)
                    ASSERT_EQ(cell.left(), QZRandomPuzzlePiece::kFlat);
                else
                    ASSERT_EQ(cell.left() + layout[i][j - 1]->right(), 1);
                if (i == 0)
                    ASSERT_EQ(cell.top(), QZRandomPuzzlePiece::kFlat);
                else
                    ASSERT_EQ(cell.top() + layout[i - 1][j]->bottom(), 1);
                if (j == 3)
                    ASSERT_EQ(cell.right(), QZRandomPuzzlePiece::kFlat);
                else
                    tabs[i][j][0] += cell.right();
                if (i == 3)
                    ASSERT_EQ(cell.bottom(), QZRandomPuzzlePiece::kFlat);
                else
                    tabs[i][j][1] += cell.bottom();
            }
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 2; ++k) {
                if ((k == 0 && j == 3) || (k == 1 && i == 3))
                    continue;
                EXPECT_NEAR(tabs[i][j][k] / static_cast<double>(runs), 0.5, 0.03) << i << ", " << j << ", " << k;
            }
}

TEST(JigsawCuttingTest, MasksHaveTheBodyKnobsAndHollowsWhereTheGeometrySays) {
    const auto g = Cutter::geometry(300, 16);
    ASSERT_EQ(g.cell, 75);
    ASSERT_EQ(g.tab, 25);
    ASSERT_EQ(g.inset, 6);
    const int tab = QZRandomPuzzlePiece::kTab, notch = QZRandomPuzzlePiece::kNotch, flat = QZRandomPuzzlePiece::kFlat;

    auto four = Cutter::drawPuzzleMask(g, *shape(tab, tab, tab, tab), 1);
    EXPECT_EQ(four->size(), (platform::Size{125, 125}));
    EXPECT_TRUE(dark(*four, 26, 26));
    EXPECT_TRUE(dark(*four, 98, 98));
    EXPECT_TRUE(light(*four, 25, 30)); // beside the body, off the knob
    EXPECT_TRUE(light(*four, 99.5, 30));
    EXPECT_TRUE(dark(*four, 10, 62));  // the left knob
    EXPECT_TRUE(dark(*four, 62, 115)); // the bottom knob

    auto none = Cutter::drawPuzzleMask(g, *shape(flat, flat, flat, flat), 1);
    EXPECT_EQ(none->size(), (platform::Size{75, 75}));
    EXPECT_TRUE(light(*none, 0, 0));
    EXPECT_TRUE(dark(*none, 1, 1));
    EXPECT_TRUE(dark(*none, 73, 73));
    EXPECT_TRUE(light(*none, 74, 74));

    // A left knob fills (7, 27, 25, 23): its middle and its far end are dark, above it is light.
    auto knob = Cutter::drawPuzzleMask(g, *shape(tab, flat, flat, flat), 1);
    EXPECT_EQ(knob->size(), (platform::Size{100, 75}));
    EXPECT_TRUE(dark(*knob, 19, 38));
    EXPECT_TRUE(dark(*knob, 8, 38));
    EXPECT_TRUE(light(*knob, 19, 25));
    EXPECT_TRUE(light(*knob, 5, 38));
    // A left hollow clears (-6, 25, 26, 27) inside the body at (1, 1).
    auto hollow = Cutter::drawPuzzleMask(g, *shape(notch, flat, flat, flat), 1);
    EXPECT_EQ(hollow->size(), (platform::Size{75, 75}));
    EXPECT_TRUE(light(*hollow, 2, 38));
    EXPECT_TRUE(light(*hollow, 17, 38));
    EXPECT_TRUE(dark(*hollow, 21, 38));
    EXPECT_TRUE(dark(*hollow, 5, 20));
}

TEST(JigsawCuttingTest, CutPiecesSitAtTheirPlacesAndRebuildThePicture) {
    const int tab = QZRandomPuzzlePiece::kTab, notch = QZRandomPuzzlePiece::kNotch, flat = QZRandomPuzzlePiece::kFlat;
    platform::DefaultRandom random(7);
    auto layout = Cutter::randomlyGeneratePuzzleLayout(16, random);
    // Cell (1, 2): a left tab and a top notch.
    layout[1][1]->setRight(notch);
    layout[1][2]->setLeft(tab);
    layout[0][2]->setBottom(tab);
    layout[1][2]->setTop(notch);
    auto picture = gradient(600, 2);
    const auto cuts = Cutter::generatePuzzlePieces(16, picture, platform::Rect::make(10, 85, 300, 300), 2, layout);
    ASSERT_EQ(cuts.size(), 16u);
    EXPECT_EQ(cuts[6].endFrame.origin, (platform::Point{135, 160}));
    EXPECT_EQ(cuts[0].endFrame, platform::Rect::make(10, 85, cuts[0].endFrame.size.width, cuts[0].endFrame.size.height));
    EXPECT_EQ(cuts[6].offset, 25);
    EXPECT_FALSE(cuts[6].topAnchor);
    (void)flat;

    // Laid on their places, the pieces give the picture back except the seams.
    platform::Context canvas(platform::Size{300, 300}, 2);
    for (const auto& cut : cuts)
        canvas.drawImage(*cut.image, cut.endFrame.offsetBy(-10, -85));
    auto rebuilt = canvas.makeImage();
    // Off the seams (the open lines where cells and knobs meet), the picture's own pixels.
    double difference = 0;
    int counted = 0, open = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 600; ++x) {
            const std::uint32_t a = rebuilt->pixelAt(x, y), b = picture->pixelAt(x, y);
            if ((a >> 24) < 250) {
                ++open;
                continue;
            }
            for (int shift = 0; shift < 32; shift += 8)
                difference += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            ++counted;
        }
    }
    EXPECT_LT(difference / counted, 1.0);
    // The seams are thin: a body stops a point inside its cell, a hollow is a little larger than its knob.
    EXPECT_GT(open, 0);
    EXPECT_LT(open, 600 * 600 / 12);
    EXPECT_LT(rebuilt->pixelAt(0, 300) >> 24, 40u);
    // The shadow: 30 points larger, the piece 10 points in from the top left, its shadow in the
    // 20 points left below and to the right.
    const auto& cut = cuts[5]; // cell (1, 1)
    const auto& piece = *cut.image;
    auto shadowed = Cutter::addShadow(cut.image, false);
    const platform::Size size = piece.size();
    EXPECT_EQ(shadowed->size(), (platform::Size{size.width + 30, size.height + 30}));
    // The body, 1 point inside the cell, past a tab on the left or on top.
    const double bodyX = 10 + 75 - cut.endFrame.origin.x + 1, bodyY = 85 + 75 - cut.endFrame.origin.y + 1;
    const auto inShadowed = [&](double x, double y) {
        return shadowed->pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    for (const platform::Point p :
         {platform::Point{bodyX + 36, bodyY + 36}, platform::Point{bodyX + 3, bodyY + 3},
          platform::Point{bodyX + 3, bodyY + 70}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const std::uint32_t own = piece.pixelAt(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
        ASSERT_EQ(own >> 24, 0xFFu) << "inside the piece's body";
        EXPECT_EQ(inShadowed(p.x + 10, p.y + 10), own);
    }
    // Off the middle thirds, where no knob or hollow is: more shadow past the body's bottom and
    // right edges than before its top and left ones.
    const double top = 10 + bodyY, left = 10 + bodyX, bottom = top + 73, right = left + 73;
    EXPECT_GT(inShadowed(left + 5, bottom + 6) >> 24, 0u);
    EXPECT_GT(inShadowed(left + 5, bottom + 6) >> 24, inShadowed(left + 5, top - 6) >> 24);
    EXPECT_GT(inShadowed(right + 6, top + 5) >> 24, 0u);
    EXPECT_GT(inShadowed(right + 6, top + 5) >> 24, inShadowed(left - 6, top + 5) >> 24);

    // The template is the darkened picture with the seams black.
    auto dim = Cutter::makeDarkenedImage(picture, 2);
    auto templ = Cutter::makePuzzleTemplate(picture, cuts, {10, 85}, 2);
    const std::uint32_t d = dim->pixelAt(300, 220), t = templ->pixelAt(300, 220);
    EXPECT_NEAR(static_cast<int>((d >> 16) & 0xFF), static_cast<int>((t >> 16) & 0xFF), 3);
    EXPECT_LT(static_cast<int>((d >> 16) & 0xFF), 60);
    EXPECT_LT((templ->pixelAt(0, 300) >> 16) & 0xFF, 8u);
}

TEST(JigsawCuttingTest, ShelfSlotsFollowTheTabsAndTheProportions) {
    const platform::Rect container = platform::Rect::make(0, 415, 320, 100);
    std::vector<Cutter::ShelfPiece> pieces = {
        {platform::Rect::make(0, 0, 100, 125), true, true},
        {platform::Rect::make(0, 0, 75, 100), true, false},
        {platform::Rect::make(0, 0, 75, 75), false, false},
        {platform::Rect::make(0, 0, 100, 100), false, true},
        {platform::Rect::make(0, 0, 75, 75), false, false},
    };
    double width = 0;
    const auto frames = Cutter::shelfLayout(pieces, container, 4, false, &width);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0], platform::Rect::make(40 - 92.0 / 2, 409, 92, 115));
    EXPECT_EQ(frames[1].size.height, 94);
    EXPECT_EQ(frames[1].origin.y, 409);
    EXPECT_EQ(frames[2].size.height, 76);
    EXPECT_EQ(frames[2].origin.y, 429);
    EXPECT_EQ(frames[3].origin.y, 429);
    EXPECT_DOUBLE_EQ(frames[4].origin.x, 320 + (80 - 76) / 2.0);
    EXPECT_EQ(width, 400);
}

} // namespace
} // namespace jigsaw_test
