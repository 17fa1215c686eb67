/*
 * Measures and draws real text through Pango, so the results depend on the DejaVu fonts being
 * installed. Measurements are mostly checked against each other, such as bold against regular, not
 * against fixed widths. Drawing tests render into a Context and scan the picture for the columns
 * that hold ink. The test of installed faces listens to the log as well, since a missing face is
 * reported there.
 */
#include "platform/graphics/Context.h"
#include "platform/graphics/FontAliases.h"
#include "platform/graphics/PangoTextMeasurer.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/detail/PangoSupport.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

const PangoTextMeasurer& pango() {
    return PangoTextMeasurer::shared();
}

// Columns holding ink in the image, as [first, last]; {-1, -1} when blank.
std::pair<int, int> inkColumns(const Image& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.pixelWidth(); ++x)
        for (int y = 0; y < image.pixelHeight(); ++y)
            if ((image.pixelAt(x, y) >> 24) > 0) {
                // Columns are visited from left to right, so the first hit is kept while last
                // moves on with each hit. Even the faintest antialiased edge counts as ink.
                first = first < 0 ? x : first;
                last = x;
            }
    return {first, last};
}

} // namespace

TEST(PangoTextTest, MeasuresGrowWithSize) {
    const std::string text = "Feed the kitten!";
    // Starting from zero makes size 1 prove that it has a positive width and height.
    double previousWidth = 0, previousHeight = 0;
    for (double size = 1; size <= 48; size += 1) {
        SCOPED_TRACE(size);
        const Size measured = TextLayout::measureLine(text, Font::withName("GROBOLD", size), pango());
        EXPECT_GT(measured.width, previousWidth);
        EXPECT_GT(measured.height, previousHeight);
        previousWidth = measured.width;
        previousHeight = measured.height;
    }
    // Proportional: twice the size, twice the width (unhinted metrics).
    const double w10 = pango().lineWidth(text, Font::systemFont(10));
    // The allowance is one percent of the smaller width, so half a percent of the doubled one.
    EXPECT_NEAR(pango().lineWidth(text, Font::systemFont(20)), 2 * w10, 0.01 * w10);
    EXPECT_EQ(pango().lineWidth("", Font::systemFont(10)), 0);
    EXPECT_EQ(pango().lineWidth("abc", Font::systemFont(0)), 0);
    const FontMetrics m = pango().metrics(Font::systemFont(20));
    EXPECT_GT(m.ascent, m.descent);
    EXPECT_NEAR(m.lineHeight, m.ascent + m.descent, 1e-9);
}

TEST(PangoTextTest, AliasesReachDifferentFaces) {
    const std::string text = "Kitten 0123";
    const double regular = pango().lineWidth(text, Font::withName("Helvetica", 20));
    const double bold = pango().lineWidth(text, Font::withName("Helvetica-Bold", 20));
    // This face is bold as well, so being narrower than the other bold one comes from its
    // condensed shape.
    const double condensed = pango().lineWidth(text, Font::withName("GROBOLD-numbers", 20));
    EXPECT_GT(bold, regular);
    EXPECT_LT(condensed, bold);
    // Exact equality holds because both names end at the same regular face.
    EXPECT_EQ(pango().lineWidth(text, Font::withName("Unknown-Face", 20)), regular);
}

// Every face the aliases name is installed (fonts-dejavu-extra holds the condensed ones); a face
// that is not is said once in the log instead of being swapped for another in silence.
TEST(PangoTextTest, AliasedFacesAreInstalledAndAMissingFaceIsLoggedOnce) {
    std::vector<std::string> lines;
    // The sink writes to lines by reference, so it must be removed before lines goes out of scope.
    const auto sink = Log::addSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning)
            lines.push_back(text);
    });
    // Held until the test returns, because the code below works on Pango descriptions directly.
    std::lock_guard lock(detail::pangoMutex());
    for (const char* name : {"System", "System-Bold", "GROBOLD", "GROBOLD-numbers", "DS-Digital", "MarkerFelt-Wide"}) {
        SCOPED_TRACE(name);
        const Font font = Font::withName(name, 12);
        const auto description = detail::fontDescription(font);
        EXPECT_TRUE(detail::checkFaceInstalled(name, font.face(), *description));
    }
    // The streamed part is evaluated only when the check fails, and then lines has a first
    // element. On success front() is not called on the empty vector.
    EXPECT_TRUE(lines.empty()) << lines.front();

    const FontAlias absent{"Tuftin Absent Family", true, false, true};
    const Font font = Font::withName("Absent", 12);
    const auto description = detail::fontDescription(font);
    // The name "Absent" alone would fall back to an installed face, so the description is pointed
    // at a family that does not exist.
    pango_font_description_set_family(description.get(), absent.family.c_str());
    EXPECT_FALSE(detail::checkFaceInstalled("Absent", absent, *description));
    // The second call must report the failure again but add no second line to the log.
    EXPECT_FALSE(detail::checkFaceInstalled("Absent", absent, *description));
    // Removed ahead of the ASSERT below, which leaves the test at once on failure and would
    // otherwise leave the sink registered with a dead reference.
    Log::removeSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'Absent'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Tuftin Absent Family"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("not installed"), std::string::npos) << lines[0];
}

TEST(PangoTextTest, ShrinkToFitStopsAtOnePoint) {
    const std::string text = "Supercalifragilisticexpialidocious words keep coming";
    // No size fits a box of 2 x 1, so the search ends at its floor of 1 instead of going on
    // towards zero.
    EXPECT_EQ(TextLayout::fitFontSize(text, Font::boldSystemFont(40), {2, 1}, LineBreakMode::wordWrap, 0, pango()), 1);
    const double fitted = TextLayout::fitFontSize(text, Font::boldSystemFont(40), {200, 60}, LineBreakMode::wordWrap,
                                                  0, pango());
    EXPECT_LT(fitted, 40);
    EXPECT_GE(fitted, 1);
    TextLayoutOptions options;
    // With no limit on height, the layout reports the height the text really needs, which can then
    // be held against 60.
    options.constraint = {200, TextLayoutOptions::kUnlimited};
    EXPECT_LE(TextLayout::make(text, Font::boldSystemFont(fitted), options, pango()).size().height, 60);
    // One point more no longer fits, so the fitted size is the largest to within a point.
    EXPECT_GT(TextLayout::make(text, Font::boldSystemFont(fitted + 1), options, pango()).size().height, 60);
}

TEST(PangoTextTest, DrawsAlignedWithinTheRectangle) {
    struct Case {
        TextAlignment alignment;
        int minFirst, maxLast; // where the ink may lie, in pixels
    };
    // At scale 2 the rectangle from 10 to 90 points covers pixels 20 to 180. The rows must stay in
    // the order left, center, right, since each one's ink has to start further right than the one
    // before.
    const Case cases[] = {{TextAlignment::left, 20, 120}, {TextAlignment::center, 60, 140}, {TextAlignment::right, 80, 180}};
    int previousFirst = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Context context({100, 20}, 2);
        TextStyle style;
        style.font = Font::boldSystemFont(12);
        style.alignment = c.alignment;
        const TextLayout drawn = context.drawText("Hello", Rect::make(10, 0, 80, 20), style);
        ASSERT_EQ(drawn.lines().size(), 1u);
        const auto [first, last] = inkColumns(*context.makeImage());
        EXPECT_GE(first, c.minFirst);
        EXPECT_LE(last, c.maxLast);
        EXPECT_GT(first, previousFirst);
        previousFirst = first;
    }
    // Clipping mode keeps an overlong word inside the rectangle.
    Context clipped({100, 20}, 1);
    TextStyle style;
    style.font = Font::systemFont(14);
    style.lineBreakMode = LineBreakMode::clip;
    clipped.drawText("Wwwwwwwwwwwwwwwwwwwwwwww", Rect::make(10, 0, 40, 20), style);
    // At scale 1 the rectangle spans 10 to 50, so 49 is its last column.
    EXPECT_LE(inkColumns(*clipped.makeImage()).second, 49);
    // Stroked text with a shadow leaves ink too, and keeps the caller's path.
    Context stroked({60, 30}, 1);
    // This path is never painted. It is there to be found again after the text, whose drawing must
    // not use it up.
    stroked.moveTo(Point{0, 0});
    stroked.lineTo(Point{5, 5});
    stroked.setShadow({0, 1}, 3, Color::black().withAlpha(0.8));
    stroked.setLineJoin(LineJoin::round);
    stroked.setLineWidth(3);
    style.drawingMode = TextDrawingMode::stroke;
    stroked.drawText("Hi", Rect::make(5, 5, 50, 20), style);
    EXPECT_TRUE(stroked.hasPath());
    // A blank picture would give -1, so this asks only for some ink.
    EXPECT_GE(inkColumns(*stroked.makeImage()).first, 0);
}
