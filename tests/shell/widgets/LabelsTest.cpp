// Labels that fit their text per language, the outlined, shadowed and vertically aligned labels.

#include "WidgetTest.h"

#include "shell/widgets/QZBorderLabel.h"
#include "shell/widgets/QZLabel.h"
#include "shell/widgets/QZShadowLabel.h"
#include "shell/widgets/VerticallyAlignedLabel.h"

#include "platform/ui/Compositor.h"

#include <cmath>

using platform::Color;
using platform::Font;
using platform::LineBreakMode;
using platform::Rect;
using Kind = platform::DeviceProfile::Kind;

namespace {

// A single word 20 characters long: 204 points at 17 points with the fixed measurer.
constexpr const char* kLongWord = "Supercalifragilistic";

// Pixels of a rendering close to the colour (any alpha above half).
int countNear(const platform::Image& image, Color color) {
    // Transparent pixels are left out before any channel is compared, so an unpainted background
    // cannot pass for a colour. The alpha of the colour asked for plays no part.
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const Color c = Color::fromPixel(image.pixelAt(x, y));
            // A channel may differ by less than 0.06 of its range, about 15 steps of 255, so small
            // rounding in the drawing does not lose a pixel.
            if (c.alpha > 0.5 && std::fabs(c.red - color.red) < 0.06 &&
                std::fabs(c.green - color.green) < 0.06 && std::fabs(c.blue - color.blue) < 0.06)
                ++count;
        }
    }
    return count;
}

} // namespace

// The fixture adds nothing of its own; device, language and window set-up come from WidgetTest,
// and the name groups these tests.
class LabelsTest : public WidgetTest {};

TEST_F(LabelsTest, LanguagesSortIntoWesternAndHanCharacterBased) {
    // The two flags are not opposites: Arabic and Russian are neither western nor Han based, so
    // code that needs one group must ask for that group and not negate the other.
    const struct {
        const char* language;
        bool western;
        bool han;
    } cases[] = {
        {"en", true, false}, {"de", true, false}, {"pt-BR", true, false}, {"zh-Hans", false, true},
        {"ko", false, true}, {"ja", false, true}, {"ar", false, false},   {"ru", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language has to be set before the label gets its fonts, because the choice between
        // them depends on the current language.
        useDevice(Kind::RetinaPhone4Inch, {c.language});
        EXPECT_EQ(QZLabel::isWesternLanguage(), c.western);
        EXPECT_EQ(QZLabel::isHanCharacterBasedLanguage(), c.han);
        const auto label = QZLabel::create();
        // The first font is for western languages and the second for all others, Arabic and
        // Russian included. The sizes 20 and 14 differ, so both the font and the remembered size
        // show which one was taken.
        label->setWesternLanguageFont(Font::systemFont(20), Font::boldSystemFont(14));
        EXPECT_EQ(label->font(), c.western ? Font::systemFont(20) : Font::boldSystemFont(14));
        EXPECT_EQ(label->preferredFontSize(), c.western ? 20 : 14);
    }
}

TEST_F(LabelsTest, WordFittingShrinksUntilEachWordFitsExceptInHanCharacterLanguages) {
    // The expected 8 follows from the measurer: 204 points for 20 characters at size 17 is 0.6 of
    // the size per character. At 9 the word needs 20 * 5.4 = 108 points and is too wide for 100;
    // at 8 it needs 96 and fits.
    const struct {
        const char* language;
        LineBreakMode mode;
        double size;
    } cases[] = {
        {"en", LineBreakMode::wordWrap, 8},
        {"ar", LineBreakMode::wordWrap, 8},
        {"ru", LineBreakMode::wordWrap, 8},
        {"ja", LineBreakMode::wordWrap, 17},
        {"zh-Hant", LineBreakMode::wordWrap, 17},
        {"ko", LineBreakMode::wordWrap, 17},
        // Only word wrap fits single words: other modes break or cut the long word.
        {"en", LineBreakMode::tailTruncation, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " mode " + std::to_string(static_cast<int>(c.mode)));
        // Language and device are set afresh for each case, before the label exists, so no case
        // depends on the one before it.
        useDevice(Kind::RetinaPhone4Inch, {c.language});
        const auto label = QZLabel::create(Rect::make(0, 0, 100, 200));
        label->setNumberOfLines(0);
        label->setLineBreakMode(c.mode);
        label->setFont(Font::systemFont(17));
        label->setText(kLongWord);
        label->adjustFontSizeToFit();
        EXPECT_EQ(label->font().pointSize(), c.size);
        // Fitting changes the font in use but leaves the preferred size alone. Later fittings need
        // that size to be able to grow the text again.
        EXPECT_EQ(label->preferredFontSize(), 17);
    }
}

TEST_F(LabelsTest, FittingStartsAgainFromThePreferredSize) {
    // One label goes through all the steps up to the last block, so each step starts with the font
    // size the previous one left behind. Their order is part of the test.
    const auto label = QZLabel::create(Rect::make(0, 0, 100, 200));
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::wordWrap);
    label->setFont(Font::systemFont(17));
    label->adjustFontSizeToFit(); // no text: nothing
    EXPECT_EQ(label->font().pointSize(), 17);

    label->setText(kLongWord);
    label->adjustFontSizeToFit();
    EXPECT_EQ(label->font().pointSize(), 8);
    // At 17 points the word is 204 wide and fits in 300. The size can return from 8 to 17 only if
    // fitting begins at the preferred size and not at the current one.
    label->setFrame(Rect::make(0, 0, 300, 200));
    label->adjustFontSizeToFit();
    EXPECT_EQ(label->font().pointSize(), 17);

    // The height limits too: four words that need four lines in a box of two.
    label->setFrame(Rect::make(0, 0, 60, 30));
    // At 17 a word is 4 * 10.2 = 40.8 points wide and fits in 60, but two words and a space need
    // 91.8, so each word takes a line. Four such lines are too tall for 30 points, so here the
    // height alone forces the shrinking.
    label->setText("aaaa bbbb cccc dddd");
    label->adjustFontSizeToFit();
    EXPECT_LT(label->font().pointSize(), 17);
    EXPECT_EQ(label->preferredFontSize(), 17);

    // A label never given a font starts from its own.
    const auto fresh = QZLabel::create(Rect::make(0, 0, 300, 100));
    // Five characters take 51 points at size 17, far below 300, so nothing shrinks and the result
    // is the label's starting size.
    fresh->setText("Hello");
    fresh->adjustFontSizeToFit();
    EXPECT_EQ(fresh->font().pointSize(), 17);
}

TEST_F(LabelsTest, BorderLabelStrokesInTheBorderColourUnderTheText) {
    for (Kind kind : {Kind::RetinaPhone4Inch, Kind::RetinaPad}) {
        useDevice(kind);
        const bool tablet = kind == Kind::RetinaPad;
        // The device must be chosen before this call, since the font and border sizes the label
        // starts with depend on the device family.
        const auto label = QZBorderLabel::create(Rect::make(0, 0, 200, 80));
        EXPECT_EQ(label->font(), Font::boldSystemFont(tablet ? 40 : 32));
        EXPECT_EQ(label->preferredFontSize(), tablet ? 40 : 32);
        EXPECT_EQ(label->borderSize(), tablet ? 10 : 5);
        EXPECT_EQ(label->borderColor(), Color::rgba(0.568, 0.647, 0.717, 1));
        EXPECT_EQ(label->textColor(), Color::white());
        EXPECT_EQ(label->textAlignment(), platform::TextAlignment::center);
        EXPECT_EQ(label->shadowOffset(), (platform::Size{0, 0}));
    }
    useDevice(Kind::Phone);
    const auto label = QZBorderLabel::create(Rect::make(0, 0, 200, 80));
    label->setText("HI");
    // At scale 1 a point is one pixel, so the picture to search is 200 by 80 pixels.
    const auto image = platform::Compositor::renderView(*label, 1);
    ASSERT_TRUE(image);
    // The lower bound of 50 asks for a clearly visible border without tying the test to exact
    // glyph shapes. The white count after it shows that the stroke does not cover the text.
    EXPECT_GT(countNear(*image, label->borderColor()), 50);
    EXPECT_GT(countNear(*image, Color::white()), 50);
}

TEST_F(LabelsTest, ShadowLabelDrawsWhiteTextWithADarkShadow) {
    const auto label = QZShadowLabel::create(Rect::make(0, 0, 120, 40));
    EXPECT_EQ(label->font(), Font::boldSystemFont(18));
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_EQ(label->textColor(), Color::white());
    // The second argument replaces the default size of 18; the font stays bold.
    EXPECT_EQ(QZShadowLabel::create({}, 11)->font(), Font::boldSystemFont(11));

    label->setText("HI");
    const auto image = platform::Compositor::renderView(*label, 1);
    ASSERT_TRUE(image);
    int shadow = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const Color c = Color::fromPixel(image->pixelAt(x, y));
            // A shadow pixel may be faint, so an alpha above 0.1 is enough here, where countNear
            // asks for more than half. The low red keeps the white text out of the count, and the
            // alpha test keeps out empty pixels.
            shadow += c.alpha > 0.1 && c.red < 0.3 ? 1 : 0;
        }
    }
    EXPECT_GT(shadow, 20);
    EXPECT_GT(countNear(*image, Color::white()), 20);
}

TEST_F(LabelsTest, VerticallyAlignedLabelMovesItsTextRectangle) {
    const auto label = VerticallyAlignedLabel::create(Rect::make(0, 0, 200, 100));
    // The size is fixed at 10 so that the expected rectangles can be worked out: 12 points high,
    // and 2 * 6 = 12 points wide for two characters.
    label->setFont(Font::systemFont(10)); // 12 points high with the fixed measurer
    label->setText("Hi");
    EXPECT_EQ(label->verticalAlignment(), VerticallyAlignedLabel::VerticalAlignment::middle);
    // The bounds start at y 5 and are 100 high, the text is 12 high. Top gives 5, middle 5 + (100
    // - 12) / 2 = 49, bottom 5 + 100 - 12 = 93. The start of 5 shows that the origin of the bounds
    // is added in.
    const struct {
        VerticallyAlignedLabel::VerticalAlignment alignment;
        double y;
    } cases[] = {{VerticallyAlignedLabel::VerticalAlignment::top, 5},
                 {VerticallyAlignedLabel::VerticalAlignment::middle, 49},
                 {VerticallyAlignedLabel::VerticalAlignment::bottom, 93}};
    for (const auto& c : cases) {
        label->setVerticalAlignment(c.alignment);
        EXPECT_EQ(label->textRectForBounds(Rect::make(0, 5, 200, 100), 1), Rect::make(0, c.y, 12, 12));
    }
}
