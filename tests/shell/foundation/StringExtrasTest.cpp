#include "shell/foundation/StringExtras.h"

#include "platform/graphics/FixedTextMeasurer.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(StringExtrasTest, TrimAndHasText) {
    struct Case {
        const char* in;
        const char* trimmed;
    };
    const Case cases[] = {
        {"  kitten \n", "kitten"},
        {"\t\r\n", ""},
        {"", ""},
        {"a b", "a b"},
        {"\xC2\xA0nbsp\xE3\x80\x80", "nbsp"}, // no-break and ideographic spaces
        {"\xE2\x80\xA8line\xC2\x85", "line"}, // line separator, next line
        {" \xC3\xA4 ", "\xC3\xA4"},           // multi-byte text kept whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(trim(c.in), c.trimmed);
        EXPECT_EQ(hasText(c.in), std::string(c.trimmed).size() > 0);
    }
}

TEST(StringExtrasTest, CaseInsensitiveEquality) {
    EXPECT_TRUE(isEqualToStringIgnoreCase("Kitten", "kITTEN"));
    EXPECT_TRUE(isEqualToStringIgnoreCase("\xC3\x84pfel", "\xC3\xA4PFEL")); // Ä / ä
    EXPECT_FALSE(isEqualToStringIgnoreCase("kitten", "kittens"));
    EXPECT_FALSE(isEqualToStringIgnoreCase("a", "b"));
    EXPECT_TRUE(isEqualToStringIgnoreCase("", ""));
}

TEST(FontFittingTest, ShrinksUntilTheWrappedTextFitsTheHeight) {
    const FixedTextMeasurer measurer; // 0.6 x size per character, lines 1.2 x size high
    const Font font("Helvetica", 20);
    // One line of 12 points at 10 pt: "aaaa" is 4 x 6 = 24 wide, fits 100 wide.
    EXPECT_EQ(
        computeMaxFontSizeForFont("aaaa", font, {100, 24}, LineBreakMode::wordWrap, measurer).pointSize(),
        20);
    EXPECT_EQ(
        computeMaxFontSizeForFont("aaaa", font, {100, 12}, LineBreakMode::wordWrap, measurer).pointSize(),
        10);
    EXPECT_EQ(computeMaxFontSizeForFont("aaaa", font, {100, 12}, LineBreakMode::wordWrap, measurer).name(),
              "Helvetica");
    // Empty text measures nothing: no shrinking.
    EXPECT_EQ(computeMaxFontSizeForFont("", font, {1, 1}, LineBreakMode::wordWrap, measurer).pointSize(), 20);
    // A box nothing fits stops at 1 point instead of going to zero and below.
    EXPECT_EQ(
        computeMaxFontSizeForFont("aaaa", font, {100, 0.5}, LineBreakMode::wordWrap, measurer).pointSize(),
        1);
    // A font already at or below 1 point is left as it is.
    EXPECT_EQ(computeMaxFontSizeForFont("aaaa", Font("x", 0.5), {1, 0.1}, LineBreakMode::wordWrap, measurer)
                  .pointSize(),
              0.5);
}

TEST(FontFittingTest, EveryWordFitsTheWidthAndReductionsCarryOver) {
    const FixedTextMeasurer measurer;
    const Font font("Helvetica", 20);
    // "abcde" at size s is 3s wide: fits 30 at 10 points; "ab" then needs no more.
    EXPECT_EQ(computeMaxFontSizeForFontConstrainedWordsToWidth("abcde ab", font, 30, measurer).pointSize(),
              10);
    EXPECT_EQ(computeMaxFontSizeForFontConstrainedWordsToWidth("ab\nabcde", font, 30, measurer).pointSize(),
              10);
    // Only single words count, never the whole line.
    EXPECT_EQ(computeMaxFontSizeForFontConstrainedWordsToWidth("ab ab ab ab", font, 24, measurer).pointSize(),
              20);
    EXPECT_EQ(computeMaxFontSizeForFontConstrainedWordsToWidth("  \n ", font, 1, measurer).pointSize(), 20);
    EXPECT_EQ(computeMaxFontSizeForFontConstrainedWordsToWidth("abcdefgh", font, 0.1, measurer).pointSize(),
              1);
}
