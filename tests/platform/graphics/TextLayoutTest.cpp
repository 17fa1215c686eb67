#include "platform/graphics/FixedTextMeasurer.h"
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Size 10 with the fixed measurer: 6 points a character, 12 a line.
const Font kFont = Font::systemFont(10);
const FixedTextMeasurer kFixed;

std::vector<std::string> linesOf(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const TextLine& line : layout.lines())
        out.push_back(line.text);
    return out;
}

TextLayout layoutOf(std::string_view text, Size box, LineBreakMode mode, int maxLines = 0, double spacing = 0) {
    TextLayoutOptions options;
    options.constraint = box;
    options.lineBreakMode = mode;
    options.maxLines = maxLines;
    options.lineSpacing = spacing;
    return TextLayout::make(text, kFont, options, kFixed);
}

constexpr double kInf = TextLayoutOptions::kUnlimited;
using Lines = std::vector<std::string>;

} // namespace

TEST(TextLayoutTest, BreaksLinesByMode) {
    struct Case {
        const char* text;
        double width;
        LineBreakMode mode;
        Lines lines;
        Size size;
    };
    const Case cases[] = {
        {"hello world", 60, LineBreakMode::wordWrap, {"hello", "world"}, {30, 24}},
        {"hello world", 66, LineBreakMode::wordWrap, {"hello world"}, {66, 12}},
        {"hello world", kInf, LineBreakMode::wordWrap, {"hello world"}, {66, 12}},
        // A word wider than the line is broken between characters...
        {"abcdefghij xy", 40, LineBreakMode::wordWrap, {"abcdef", "ghij", "xy"}, {36, 36}},
        {"abcdefghij", 40, LineBreakMode::charWrap, {"abcdef", "ghij"}, {36, 24}},
        {"ab cdefgh", 40, LineBreakMode::charWrap, {"ab cde", "fgh"}, {36, 24}},
        // ...or kept whole and clipped (the size stays within the box).
        {"abcdefghij xy", 40, LineBreakMode::clip, {"abcdefghij", "xy"}, {40, 24}},
        {"one\ntwo\r\nthree\rfour", kInf, LineBreakMode::wordWrap, {"one", "two", "three", "four"}, {30, 48}},
        {"a\n\nb", kInf, LineBreakMode::wordWrap, {"a", "", "b"}, {6, 36}},
        {"  lead  trail  ", 200, LineBreakMode::wordWrap, {"  lead  trail"}, {78, 12}},
        // Chinese and Japanese break between any characters.
        {"日本語のテキスト", 30, LineBreakMode::wordWrap, {"日本語のテ", "キスト"}, {30, 24}},
        {"", 30, LineBreakMode::wordWrap, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout layout = layoutOf(c.text, {c.width, kInf}, c.mode);
        EXPECT_EQ(linesOf(layout), c.lines);
        EXPECT_EQ(layout.size(), c.size);
    }
}

TEST(TextLayoutTest, HeightAndLineCountKeepWholeLines) {
    const char* text = "one two three four five";
    // Lines of 60: "one two", "three four", "five".
    EXPECT_EQ(linesOf(layoutOf(text, {60, kInf}, LineBreakMode::wordWrap)), (Lines{"one two", "three four", "five"}));
    EXPECT_EQ(linesOf(layoutOf(text, {60, 35}, LineBreakMode::wordWrap)), (Lines{"one two", "three four"}));
    EXPECT_EQ(linesOf(layoutOf(text, {60, 5}, LineBreakMode::wordWrap)), (Lines{"one two"})); // at least one
    EXPECT_EQ(linesOf(layoutOf(text, {60, kInf}, LineBreakMode::wordWrap, 1)), (Lines{"one two"}));

    // With spacing 6 a line takes 18 points but the last needs no spacing: 12 + 6 + 12 = 30.
    const TextLayout spaced = layoutOf(text, {60, 30}, LineBreakMode::wordWrap, 0, 6);
    EXPECT_EQ(spaced.lines().size(), 2u);
    EXPECT_EQ(spaced.size().height, 30);
    EXPECT_EQ(spaced.lineTop(1), 18);
    EXPECT_TRUE(spaced.isTruncated());
    EXPECT_FALSE(layoutOf(text, {60, kInf}, LineBreakMode::wordWrap).isTruncated());
}

TEST(TextLayoutTest, TailTruncationEndsTheLastLineWithAnEllipsis) {
    const char* text = "one two three four";
    EXPECT_EQ(linesOf(layoutOf(text, {60, 12}, LineBreakMode::tailTruncation)), (Lines{"one two t\u2026"}));
    EXPECT_EQ(linesOf(layoutOf(text, {60, 24}, LineBreakMode::tailTruncation)), (Lines{"one two", "three four"}));
    EXPECT_EQ(linesOf(layoutOf("one two\nthree", {60, kInf}, LineBreakMode::tailTruncation, 1)),
              (Lines{"one two t\u2026"}));
    // Spaces before the ellipsis go.
    EXPECT_EQ(linesOf(layoutOf("abcd   efghijk", {36, 12}, LineBreakMode::tailTruncation)), (Lines{"abcd\u2026"}));
    // Not even one character fits: the ellipsis alone.
    EXPECT_EQ(linesOf(layoutOf("abc", {4, 12}, LineBreakMode::tailTruncation)), (Lines{"\u2026"}));
    // Clipping drops the rest without a mark.
    EXPECT_EQ(linesOf(layoutOf(text, {60, 12}, LineBreakMode::clip)), (Lines{"one two"}));
    EXPECT_TRUE(layoutOf(text, {60, 12}, LineBreakMode::tailTruncation).isTruncated());
}

TEST(TextLayoutTest, InvalidUtf8IsReplaced) {
    const TextLayout layout = layoutOf("ab\xff\xfe" "cd\xe2\x82", {kInf, kInf}, LineBreakMode::wordWrap);
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_EQ(layout.lines()[0].text, "ab\uFFFD\uFFFDcd\uFFFD\uFFFD");
    EXPECT_EQ(layout.size().width, 8 * 6);
}

TEST(TextLayoutTest, FitFontSizeFindsTheLargestFittingSize) {
    struct Case {
        const char* text;
        double start;
        Size box;
        LineBreakMode mode;
        int maxLines;
        double minimum;
        double expected;
    };
    const Case cases[] = {
        // "hello world" on one line needs 6.6 x size <= 60; two lines need 2.4 x size <= 12.
        {"hello world", 20, {60, 12}, LineBreakMode::wordWrap, 0, 1, 9},
        {"hello world", 9.5, {60, 12}, LineBreakMode::wordWrap, 0, 1, 8.5},
        {"hello world", 8, {60, 12}, LineBreakMode::wordWrap, 0, 1, 8}, // fits as given
        {"hello world", 20, {60, 100}, LineBreakMode::wordWrap, 1, 1, 9},
        {"hello world", 20, {60, 100}, LineBreakMode::wordWrap, 0, 1, 20},
        // A clipped word must fit the width: 6 x size <= 30.
        {"abcdefghij", 20, {30, 100}, LineBreakMode::clip, 0, 1, 5},
        // Never below the minimum, nor below 1 point.
        {"hello world", 20, {1, 1}, LineBreakMode::wordWrap, 0, 1, 1},
        {"hello world", 20, {1, 1}, LineBreakMode::wordWrap, 0, 0.25, 1},
        {"hello world", 20, {1, 1}, LineBreakMode::wordWrap, 0, 4, 4},
        {"hello world", 0.5, {100, 100}, LineBreakMode::wordWrap, 0, 1, 1},
        {"", 30, {0, 0}, LineBreakMode::wordWrap, 0, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " from " << c.start);
        EXPECT_EQ(TextLayout::fitFontSize(c.text, Font::systemFont(c.start), c.box, c.mode, c.maxLines, kFixed,
                                          c.minimum),
                  c.expected);
    }
    // A huge starting size still ends quickly (bisection, not a point at a time).
    EXPECT_EQ(TextLayout::fitFontSize("hello world", Font::systemFont(1e9), {60, 12}, LineBreakMode::wordWrap, 0,
                                      kFixed),
              9);
}
