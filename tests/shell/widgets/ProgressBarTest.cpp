// The progress bar's styles (art, caption, layout) and how it shows progress, with fixture art
// of distinct sizes and colours so each image can be told apart.

#include "WidgetTest.h"

#include "shell/widgets/QZProgressBar.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>
#include <limits>
#include <span>
#include <string_view>

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::Size;
using Kind = platform::DeviceProfile::Kind;

namespace {

// Name and pixel size of one fixture image. The tests use the same sizes to build the art and to
// work out the expected frames.
struct Art {
    const char* name;
    int width;
    int height;
};

// Frames, masks and bars; a bar is twice its mask's width, its first half filled.
constexpr Art kFrames[] = {
    {"pb-layer1.png", 301, 41},
    {"addons-pb-layer1-list.png", 160, 20},
    {"addons-pb-layer1-detail.png", 162, 22},
    {"pb-layer1-dravet.png", 164, 24},
    {"pb-layer1Ipad.png", 360, 60},
    {"addons-pb-layer1-detail_iPad.png", 320, 40},
    {"pb-layer1-dravet_iPad.png", 322, 42},
};
constexpr Art kMasks[] = {
    {"pb-mask.png", 154, 10},
    {"addons-pb-mask.png", 150, 14},
    {"pb-maskIpad.png", 308, 20},
    {"addons-pb-mask_iPad.png", 300, 28},
};
// The position in this list decides the colour a bar gets from barColor, so the list and the
// search by name in the style test must agree.
constexpr const char* kBars[] = {
    "pb-layer2.png",
    "addons-pb-layer2-list.png",
    "addons-pb-layer2-detail.png",
    "pb-layer2-dravet.png",
    "pb-layer2Ipad.png",
    "addons-pb-layer2-detail_iPad.png",
    "pb-layer2-dravet_iPad.png",
};

// A name that is not in the list gives an empty Art with a null name and zero size, so a misspelt
// name shows up as wrong sizes in the checks.
Art find(std::span<const Art> arts, std::string_view name) {
    for (const Art& art : arts)
        if (name == art.name)
            return art;
    return {};
}

// A distinct opaque colour per bar, so the shown bar tells which art it came from.
Color barColor(std::size_t index) {
    // Red goes up by 20 per bar, from 40 for the first to 180 for the eighth, so the colours stay
    // distinct and in range.
    return Color::rgb255(40.0 + 20.0 * static_cast<double>(index), 200, 100);
}

// Columns of the top row with any coverage.
int filledColumns(const Image& image) {
    int count = 0;
    // One row is enough because a bar is filled over its full height. The top byte of a pixel is
    // its coverage, so colour does not matter.
    for (int x = 0; x < image.pixelWidth(); ++x)
        count += (image.pixelAt(x, 0) >> 24) != 0 ? 1 : 0;
    return count;
}

} // namespace

// The fixture supplies the art for every known style. Tests call addStyleArt before they create a
// bar, and also choose the device first where the expected art depends on it.
class ProgressBarTest : public WidgetTest {
protected:
    // Every style's art at 1 pixel per point (and a "@2x" set for the retina phone's style 0).
    void addStyleArt() {
        useFixtureBundle();
        for (const Art& art : kFrames)
            addFixtureImage(art.name, art.width, art.height);
        for (const Art& art : kMasks)
            addFixtureImage(art.name, art.width, art.height, Color::black());
        // A bar's size is derived from the mask it is shown through, so changing a mask's size
        // changes its bars with it.
        for (std::size_t i = 0; i < std::size(kBars); ++i) {
            const Art mask = maskOfBar(kBars[i]);
            addFixtureImage(kBars[i], *bar(mask.width, mask.height, barColor(i), 1));
        }
        // At 2 pixels per point 308 by 20 pixels are the same 154 by 10 points as the plain mask.
        // The layout stays the same and only the scale tells the two sets apart.
        addFixtureImage("pb-mask@2x.png", 308, 20, Color::black());
        addFixtureImage("pb-layer2@2x.png", *bar(308, 20, barColor(0), 1));
        addFixtureImage("pb-layer1@2x.png", 360, 60);
    }

    // The picture is twice the mask's width, coloured on the left and clear on the right. A cut as
    // wide as the mask can therefore be full, partly full or empty, depending on where it starts.
    static std::shared_ptr<Image> bar(int maskWidth, int height, Color color, double scale) {
        return Image::filled(2 * maskWidth, height, Color::clear(), scale)
            ->composited(*Image::filled(maskWidth, height, color, scale),
                         Rect::make(0, 0, maskWidth, height));
    }

    // The plain bars are matched by full name first. "pb-layer2Ipad.png" has no underscore before
    // its ending, so the suffix test would miss it and it would get the small mask.
    static Art maskOfBar(std::string_view bar) {
        if (bar == "pb-layer2.png")
            return find(kMasks, "pb-mask.png");
        if (bar == "pb-layer2Ipad.png")
            return find(kMasks, "pb-maskIpad.png");
        if (std::string_view(bar).ends_with("_iPad.png"))
            return find(kMasks, "addons-pb-mask_iPad.png");
        return find(kMasks, "addons-pb-mask.png");
    }
};

TEST_F(ProgressBarTest, EachStyleTakesItsArtCaptionAndLayout) {
    addStyleArt();
    // One row per device and style. The labelHeight is the space the caption takes above the bar,
    // which is 0 for style 0 because its caption adds no height.
    struct Case {
        Kind kind;
        int style;
        const char* frame;
        const char* bar;
        const char* mask;
        int labelHeight;
        double fontSize;
        Color text;
        Color shadow;
    };
    const Color dark = Color::rgb255(47, 60, 70);
    const Color none = Color::clear();
    const Color black = Color::black();
    const Color white = Color::white();
    const Color grey = Color::grey(0.5);
    // On the tablet styles 1 and 2 keep the phone's list art, and style 2 differs just in its
    // larger caption. Styles 3 and 4 have tablet art, but style 4 keeps the small caption of 13
    // points.
    const Case cases[] = {
        {Kind::Phone, 0, "pb-layer1.png", "pb-layer2.png", "pb-mask.png", 0, 12, black, none},
        {Kind::Phone, 1, "addons-pb-layer1-list.png", "addons-pb-layer2-list.png", "addons-pb-mask.png", 13,
         12, dark, white},
        {Kind::Phone, 2, "addons-pb-layer1-list.png", "addons-pb-layer2-list.png", "addons-pb-mask.png", 13,
         12, white, grey},
        {Kind::Phone, 3, "addons-pb-layer1-detail.png", "addons-pb-layer2-detail.png", "addons-pb-mask.png",
         13, 12, white, dark},
        {Kind::Phone, 4, "pb-layer1-dravet.png", "pb-layer2-dravet.png", "addons-pb-mask.png", 13, 12, white,
         dark},
        {Kind::Pad, 0, "pb-layer1Ipad.png", "pb-layer2Ipad.png", "pb-maskIpad.png", 0, 12, black, none},
        {Kind::Pad, 1, "addons-pb-layer1-list.png", "addons-pb-layer2-list.png", "addons-pb-mask.png", 13, 12,
         dark, white},
        {Kind::Pad, 2, "addons-pb-layer1-list.png", "addons-pb-layer2-list.png", "addons-pb-mask.png", 19, 17,
         white, grey},
        {Kind::Pad, 3, "addons-pb-layer1-detail_iPad.png", "addons-pb-layer2-detail_iPad.png",
         "addons-pb-mask_iPad.png", 26, 24, white, dark},
        {Kind::Pad, 4, "pb-layer1-dravet_iPad.png", "pb-layer2-dravet_iPad.png", "addons-pb-mask_iPad.png",
         13, 12, white, dark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + " style " + std::to_string(c.style));
        useDevice(c.kind);
        // The origin 30, 40 should survive for styles other than 0, while the size 999 is a decoy:
        // the bar's real size comes from its art.
        const auto bar = QZProgressBar::create(Rect::make(30, 40, 999, 999), c.style);
        const Art frame = find(kFrames, c.frame);
        const Art mask = find(kMasks, c.mask);

        ASSERT_TRUE(bar->layerBackground()->image());
        EXPECT_EQ(bar->layerBackground()->frame(), Rect::make(0, c.labelHeight, frame.width, frame.height));
        EXPECT_EQ(bar->labelHeight(), c.labelHeight);
        // Style 0 reports a caption height of 0, yet its label is still 13 points high and lies
        // over the bar.
        const double captionHeight = c.style == 0 ? 13 : c.labelHeight;
        EXPECT_EQ(bar->label()->frame(), Rect::make(0, 0, mask.width, captionHeight));
        EXPECT_EQ(bar->label()->font().pointSize(), c.fontSize);
        EXPECT_EQ(bar->label()->textAlignment(), platform::TextAlignment::center);
        EXPECT_EQ(bar->label()->textColor(), c.text);
        EXPECT_EQ(bar->label()->shadowColor(), c.shadow);
        // Style 0 is left out because its size comes from the frame art, not from the mask. For
        // style 1 the mask of 150 by 14 and the caption of 13 give 150 by 27.
        if (c.style != 0) {
            EXPECT_EQ(bar->frame(), Rect::make(30, 40, mask.width, mask.height + c.labelHeight));
        }

        // The progress view sits under the frame image, and the bar shown is the style's.
        const auto& subviews = bar->subviews();
        ASSERT_EQ(subviews.size(), 3u);
        EXPECT_EQ(subviews[1], bar->layerProgress());
        EXPECT_EQ(subviews[2], bar->layerBackground());
        // Full progress makes the first pixel a filled one, so its colour tells which bar was
        // used.
        bar->setProgress(1);
        const auto shown = bar->layerProgress()->image();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->size(), (Size{static_cast<double>(mask.width), static_cast<double>(mask.height)}));
        std::size_t barIndex = 0;
        // The search has no other end than a match, so each bar named in the cases must also be in
        // kBars.
        while (std::string_view(kBars[barIndex]) != c.bar)
            ++barIndex;
        EXPECT_EQ(shown->pixelAt(0, 0), barColor(barIndex).toPixel());
    }
}

TEST_F(ProgressBarTest, StyleZeroTakesTheFrameArtRoundedUpToEvenPoints) {
    addStyleArt();
    useDevice(Kind::Phone);
    // Neither the origin nor the size passed in is kept. The frame art of 301 by 41 rounds up to
    // 302 by 42 and the bar is placed at 0, 0.
    const auto bar = QZProgressBar::create(Rect::make(50, 60, 10, 10));
    EXPECT_EQ(bar->progressStyle(), 0);
    EXPECT_EQ(bar->frame(), Rect::make(0, 0, 302, 42));

    struct Case {
        Kind kind;
        platform::Point origin;
        double scale;
    };
    // The retina phone can place the bar at y 12.5, since that is pixel 25 at scale 2. At scale 1
    // the origins are whole points.
    for (const Case& c : {Case{Kind::Phone, {13, 12}, 1}, Case{Kind::RetinaPhone, {13, 12.5}, 2},
                          Case{Kind::Pad, {26, 25}, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        useDevice(c.kind);
        const auto shown = QZProgressBar::create({});
        shown->setProgress(0.5);
        ASSERT_TRUE(shown->layerProgress()->image());
        EXPECT_EQ(shown->layerProgress()->frame().origin, c.origin);
        // The cut shown must keep the scale of the art it came from; otherwise the retina picture
        // would come out at twice its size in points.
        EXPECT_EQ(shown->layerProgress()->image()->scale(), c.scale);
    }
}

TEST_F(ProgressBarTest, ProgressFillsWholePointsOfTheMask) {
    addStyleArt();
    useDevice(Kind::Phone);
    const auto bar = QZProgressBar::create(Rect::make(0, 0, 0, 0), 1); // mask 150 points
    // The filled width is rounded down: 0.333 * 150 = 49.95 fills 49 points and 0.01 * 150 = 1.5
    // fills 1. Zero still gives a picture, with nothing filled.
    const struct {
        double value;
        int filled;
    } cases[] = {{1, 150}, {0.5, 75}, {0.333, 49}, {0.01, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bar->setProgress(c.value);
        EXPECT_EQ(bar->progress(), c.value);
        const auto shown = bar->layerProgress()->image();
        ASSERT_TRUE(shown);
        EXPECT_EQ(filledColumns(*shown), c.filled);
        // The view keeps the mask's full size at each value; progress changes the picture in it
        // and not its frame.
        EXPECT_EQ(bar->layerProgress()->frame(), Rect::make(0, 13, 150, 14));
    }
}

TEST_F(ProgressBarTest, ValuesOutOfRangeOrNotANumberChangeNothing) {
    addStyleArt();
    useDevice(Kind::Phone);
    const auto bar = QZProgressBar::create(Rect::make(0, 0, 0, 0), 1);
    bar->setProgress(0.4);
    const auto shown = bar->layerProgress()->image();
    // Comparisons with NaN are false, so a check written as "below 0 or above 1" would let it
    // through. It needs its own place in the list.
    for (double value :
         {1.5, -0.1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(value);
        bar->setProgress(value);
        EXPECT_EQ(bar->progress(), 0.4);
        // The pointers are compared, so drawing the same picture again would fail as well as
        // drawing a different one.
        EXPECT_EQ(bar->layerProgress()->image(), shown);
    }
    // Less than one point of filling leaves the picture as it was.
    bar->setProgress(0.005);
    EXPECT_EQ(bar->layerProgress()->image(), shown);
}

TEST_F(ProgressBarTest, UnknownStylesAndMissingArtShowNothing) {
    addStyleArt();
    const auto unknown = QZProgressBar::create(Rect::make(5, 6, 100, 100), 9);
    // Without a mask the width is 0 and the caption's 13 points are all that is left of the
    // height. The origin passed in is kept.
    EXPECT_EQ(unknown->frame(), Rect::make(5, 6, 0, 13));
    unknown->setProgress(0.5);
    // The value is stored even though there is no art to draw it with.
    EXPECT_EQ(unknown->progress(), 0.5);
    EXPECT_FALSE(unknown->layerProgress()->image());
    unknown->setText("Loading");
    EXPECT_EQ(unknown->label()->text(), "Loading");
}

TEST_F(ProgressBarTest, GeneratedArtFitsTheStartUpBar) {
    // The bundle's own art on the default retina phone.
    const auto bar = QZProgressBar::create({});
    // No fixture art is added here. The size of 180 by 30 is already even, so rounding up leaves
    // it alone.
    EXPECT_EQ(bar->frame(), Rect::make(0, 0, 180, 30));
    bar->setProgress(0.5);
    ASSERT_TRUE(bar->layerProgress()->image());
    // The bar is centred across the frame: 13 + 154 leaves 13 of the 180 points on the right.
    EXPECT_EQ(bar->layerProgress()->frame(), Rect::make(13, 12.5, 154, 10));
    EXPECT_EQ(bar->layerProgress()->image()->scale(), 2.0);
}
