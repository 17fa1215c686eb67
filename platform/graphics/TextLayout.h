#pragma once

// TextLayout: how a text falls into lines in a box, in points, for any TextMeasurer.
//
//   auto layout = TextLayout::make("Feed the kitten", Font::boldSystemFont(18),
//                                  {.constraint = {120, 40}, .lineBreakMode = LineBreakMode::tailTruncation});
//   Size needed = layout.size();
//   double size = TextLayout::fitFontSize(text, font, {120, 40}, LineBreakMode::wordWrap);
//
// Rules, the same for every measurer:
//  - Paragraphs end at "\n", "\r\n" or "\r". With a finite constraint width, lines break after
//    white space and around Chinese and Japanese characters; a word wider than the width is
//    broken between characters (wordWrap, tailTruncation), between characters anywhere
//    (charWrap), or kept whole and clipped (clip). Trailing spaces do not count.
//  - The constraint height and maxLines keep the lines that fit (always at least one). With
//    tailTruncation the last kept line takes the rest of the text and ends in "…" where it
//    would overflow.
//  - size() is the widest line (at most the constraint width) by the kept lines' height;
//    empty text measures (0, 0). Invalid UTF-8 is replaced by U+FFFD.

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextMeasurer.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextAlignment { left = 0, center = 1, right = 2 };

// The platform's values, so stored or compared numbers keep their meaning.
enum class LineBreakMode { wordWrap = 0, charWrap = 1, clip = 2, tailTruncation = 4 };

struct TextLine {
    std::string text;
    double width = 0; // as measured; a clipped word may be wider than the constraint
};

struct TextLayoutOptions {
    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

    Size constraint{kUnlimited, kUnlimited};
    LineBreakMode lineBreakMode = LineBreakMode::wordWrap;
    int maxLines = 0;        // 0: as many as fit
    double lineSpacing = 0;  // extra space between lines
};

class TextLayout {
public:
    static TextLayout make(std::string_view text, const Font& font, const TextLayoutOptions& options = {},
                           const TextMeasurer& measurer = TextMeasurer::standard());

    // Shorthands for make(...).size().
    static Size measureLine(std::string_view text, const Font& font,
                            const TextMeasurer& measurer = TextMeasurer::standard());
    static Size measure(std::string_view text, const Font& font, Size constraint, LineBreakMode mode,
                        const TextMeasurer& measurer = TextMeasurer::standard());

    // The largest size, the font's size or whole points below it, at which all of text fits box
    // (every line within the width, all lines within the height and maxLines); never below
    // minimumSize, itself never below 1 point. Found by bisection: a smaller size never needs more
    // room than a larger one.
    static double fitFontSize(std::string_view text, const Font& font, Size box, LineBreakMode mode,
                              int maxLines = 0, const TextMeasurer& measurer = TextMeasurer::standard(),
                              double minimumSize = 1);

    const std::vector<TextLine>& lines() const { return lines_; }
    Size size() const { return size_; }
    const Font& font() const { return font_; }
    const FontMetrics& metrics() const { return metrics_; }
    double lineSpacing() const { return lineSpacing_; }
    // The top of line i from the top of the layout.
    double lineTop(std::size_t i) const { return static_cast<double>(i) * (metrics_.lineHeight + lineSpacing_); }
    // True when lines were dropped or the last one was cut short.
    bool isTruncated() const { return truncated_; }

private:
    std::vector<TextLine> lines_;
    Size size_;
    Font font_;
    FontMetrics metrics_;
    double lineSpacing_ = 0;
    bool truncated_ = false;
};

} // namespace platform
