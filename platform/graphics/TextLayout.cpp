/*
 * Splits a string into measured lines and searches for a font size at which those lines fit a box.
 * make() first repairs the UTF-8, cuts the result at line ends and has LineBreaker turn each
 * paragraph into byte ranges. It then decides how many ranges to keep, copies each kept one out
 * without its trailing spaces, and shortens the last one if the mode asks for it. The ranges index
 * the repaired string, so that string has to outlive the breaker and the ranges. measureLine,
 * measure and fitFontSize are built on make(), so they follow the same breaking rules.
 */
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// Slack for rounding: a line whose width equals the limit on paper must not be refused because a
// floating-point sum came out a hair larger.
constexpr double kEpsilon = 1e-9;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// One code point: where it starts in the text and its value.
struct CodePoint {
    std::size_t offset;
    char32_t value;
};

// Length of the valid UTF-8 sequence at i, or 0 when the bytes there are not one.
std::size_t validSequenceLength(std::string_view s, std::size_t i, char32_t& value) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and pass
    // the ASCII test below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t length;
    char32_t min;
    if (b0 < 0x80) {
        value = b0;
        return 1;
    } else if ((b0 & 0xe0) == 0xc0) {
        length = 2, value = b0 & 0x1f, min = 0x80;
    } else if ((b0 & 0xf0) == 0xe0) {
        length = 3, value = b0 & 0x0f, min = 0x800;
    } else if ((b0 & 0xf8) == 0xf0) {
        length = 4, value = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the continuation bytes without checking bounds again.
    if (i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        value = value << 6 | (byte(i + k) & 0x3f);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach. Surrogates and values past U+10FFFF are not characters either. As value is already
    // written by now, it means something only when the result is not 0.
    if (value < min || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    return length;
}

std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t value;
        const std::size_t n = validSequenceLength(s, i, value);
        // Only one byte is skipped, so a valid character right after a bad byte survives. A
        // three-byte sequence cut to E2 80 therefore becomes two replacement characters, and the
        // output can grow longer than the input.
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::vector<CodePoint> codePoints(std::string_view s) {
    std::vector<CodePoint> out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t value = 0xfffd;
        // At least one byte is consumed per round, so the loop ends even where no valid sequence
        // starts.
        const std::size_t n = std::max<std::size_t>(1, validSequenceLength(s, i, value));
        out.push_back({i, value});
        i += n;
    }
    return out;
}

// Keep this set equal to what trimTrailingSpaces removes: a character that allows a break but is
// not trimmed would count towards the width of the line it ends.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces: a line may break before or after any of their characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x3040 && c <= 0x30ff) || (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) ||
           (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x2fa1f);
}

std::string_view trimTrailingSpaces(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    // U+3000 takes three bytes in UTF-8, so it cannot be tested with back(). The recursion handles
    // mixed runs, such as a plain space in front of an ideographic one.
    if (s.size() >= 3 && s.substr(s.size() - 3) == "\xE3\x80\x80")
        return trimTrailingSpaces(s.substr(0, s.size() - 3));
    return s;
}

// Half-open range that may still include trailing spaces; they are trimmed when the line is
// measured or copied out.
struct RawLine {
    std::size_t begin; // byte offsets into the whole text
    std::size_t end;
};

// Greedy line breaking over one text. It keeps a view and references, so text, font and measurer
// must outlive it.
class LineBreaker {
public:
    LineBreaker(std::string_view text, const Font& font, double width, LineBreakMode mode,
                const TextMeasurer& measurer)
        : text_(text), font_(font), width_(width), mode_(mode), measurer_(measurer) {}

    double widthOf(std::size_t begin, std::size_t end) const {
        return measurer_.lineWidth(trimTrailingSpaces(text_.substr(begin, end - begin)), font_);
    }
    bool fits(std::size_t begin, std::size_t end) const { return widthOf(begin, end) <= width_ + kEpsilon; }

    // Lines of the paragraph [begin, end).
    void breakParagraph(std::size_t begin, std::size_t end, std::vector<RawLine>& out) const {
        // Without a usable width there is nothing to break against, so the paragraph stays one
        // line, even an empty one.
        if (!std::isfinite(width_) || width_ <= 0) {
            out.push_back({begin, end});
            return;
        }
        const std::vector<CodePoint> cps = codePoints(text_.substr(begin, end - begin));
        std::vector<std::size_t> breaks = breakOpportunities(cps, begin, end);
        std::size_t lineStart = begin, lineEnd = begin;
        // Each round tries to add the piece up to the next break, measuring the whole line again
        // rather than adding up word widths. At 10 points a character and width 50, "aaa bb cccc"
        // has breaks 0, 4, 7, 11: "aaa bb" needs 60, so [0, 4) is emitted, then "bb cccc" needs
        // 70, so [4, 7) is, and [7, 11) follows after the loop.
        for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
            const std::size_t wordEnd = breaks[k + 1];
            if (lineEnd > lineStart && fits(lineStart, wordEnd)) {
                lineEnd = wordEnd;
                continue;
            }
            if (lineEnd > lineStart) {
                out.push_back({lineStart, lineEnd});
                lineStart = lineEnd;
            }
            // The word starts a line of its own.
            if (fits(lineStart, wordEnd) || mode_ == LineBreakMode::clip || mode_ == LineBreakMode::charWrap) {
                // Too wide or not, the piece stays whole here: clip wants that, and charWrap
                // pieces are already single characters with any spaces after them.
                lineEnd = wordEnd;
                continue;
            }
            lineStart = splitLongWord(cps, begin, lineStart, wordEnd, out);
            // The remainder of the split word is left open as the current line, so following words
            // can still join it.
            lineEnd = wordEnd;
        }
        out.push_back({lineStart, std::max(lineStart, lineEnd)});
    }

private:
    // Offsets where a line may start: the paragraph's start, after each run of spaces, around
    // characters of scripts without spaces, and (charWrap) between any characters. The last entry
    // is the paragraph's end.
    std::vector<std::size_t> breakOpportunities(const std::vector<CodePoint>& cps, std::size_t begin,
                                                std::size_t end) const {
        std::vector<std::size_t> breaks{begin};
        for (std::size_t i = 1; i < cps.size(); ++i) {
            const char32_t prev = cps[i - 1].value, cur = cps[i].value;
            // No break is offered before a space, so a run of spaces stays with the line before
            // it, where trimming ignores it: "a  b" can break only at offset 3.
            const bool afterSpaces = isSpace(prev) && !isSpace(cur);
            const bool cjk = (breaksAnywhere(prev) || breaksAnywhere(cur)) && !isSpace(cur);
            if (mode_ == LineBreakMode::charWrap ? !isSpace(cur) : (afterSpaces || cjk))
                breaks.push_back(begin + cps[i].offset);
        }
        breaks.push_back(end);
        return breaks;
    }

    // Emits the leading pieces of a word too wide for a line, each as many characters as fit (at
    // least one); returns where the remaining piece, which fits, starts.
    std::size_t splitLongWord(const std::vector<CodePoint>& cps, std::size_t paragraphBegin, std::size_t start,
                              std::size_t wordEnd, std::vector<RawLine>& out) const {
        while (!fits(start, wordEnd)) {
            std::size_t pieceEnd = wordEnd;
            // 0 can stand for "nothing fits" because only offsets greater than start are
            // considered. At 10 points a character and width 50, a 12-character word emits [0, 5)
            // and [5, 10), and 10 is returned.
            std::size_t lastFit = 0;
            for (const CodePoint& cp : cps) {
                const std::size_t at = paragraphBegin + cp.offset;
                if (at <= start)
                    continue;
                if (at >= wordEnd || !fits(start, at))
                    break;
                lastFit = at;
            }
            if (lastFit == 0) { // not even one character fits: take one anyway
                const auto next = std::find_if(cps.begin(), cps.end(),
                                               [&](const CodePoint& cp) { return paragraphBegin + cp.offset > start; });
                lastFit = next == cps.end() ? wordEnd : paragraphBegin + next->offset;
            }
            pieceEnd = lastFit;
            out.push_back({start, pieceEnd});
            start = pieceEnd;
            if (start >= wordEnd)
                break;
        }
        return start;
    }

    std::string_view text_;
    const Font& font_;
    double width_;
    LineBreakMode mode_;
    const TextMeasurer& measurer_;
};

// The longest prefix of text that fits width with "…" after it (only "…" when nothing does).
std::string truncateTail(std::string_view text, const Font& font, double width, const TextMeasurer& measurer) {
    const std::vector<CodePoint> cps = codePoints(text);
    const auto withEllipsis = [&](std::size_t count) {
        const std::size_t end = count < cps.size() ? cps[count].offset : text.size();
        return std::string(trimTrailingSpaces(text.substr(0, end))) + std::string(kEllipsis);
    };
    std::size_t lo = 0, hi = cps.size(); // withEllipsis(lo) is the fallback; find the largest that fits
    while (lo < hi) {
        // Rounding up is what ends the loop: with lo = 0 and hi = 1, rounding down would give mid
        // = 0 and lo would never move. For "abcdefgh" at 10 points a character and width 50, mid =
        // 4 fits, 6 and 5 do not, and the result is "abcd…". The search relies on longer prefixes
        // not being narrower.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (measurer.lineWidth(withEllipsis(mid), font) <= width + kEpsilon)
            lo = mid;
        else
            hi = mid - 1;
    }
    return withEllipsis(lo);
}

// Line ends become spaces so that text from several paragraphs can be measured and cut as one
// line.
std::string joinedRest(std::string_view text) {
    std::string rest(text);
    for (char& c : rest)
        if (c == '\n' || c == '\r')
            c = ' ';
    return rest;
}

} // namespace

TextLayout TextLayout::make(std::string_view rawText, const Font& font, const TextLayoutOptions& options,
                            const TextMeasurer& measurer) {
    TextLayout layout;
    layout.font_ = font;
    layout.metrics_ = measurer.metrics(font);
    layout.lineSpacing_ = options.lineSpacing;
    if (rawText.empty())
        return layout;

    const std::string text = validUtf8(rawText);
    const double width = options.constraint.width;
    const LineBreaker breaker(text, font, width, options.lineBreakMode, measurer);
    std::vector<RawLine> raw;
    std::size_t paragraphStart = 0;
    // i runs one past the last character so that the end of the text closes the final paragraph.
    // Text ending in a line break therefore gets an empty last line.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r')
            continue;
        breaker.breakParagraph(paragraphStart, i, raw);
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
            ++i;
        paragraphStart = i + 1;
    }

    // How many lines the height and maxLines leave (at least one).
    const double pitch = layout.metrics_.lineHeight + options.lineSpacing;
    std::size_t keep = raw.size();
    if (std::isfinite(options.constraint.height) && pitch > 0) {
        // n lines need n * lineHeight + (n - 1) * lineSpacing, hence the one spacing added to the
        // height. With line height 20, spacing 4 and height 68, 72 / 24 gives 3 lines. The clamp
        // below keeps the value in a range that can be converted to an integer.
        const double fitting = std::floor((options.constraint.height + options.lineSpacing + kEpsilon) / pitch);
        keep = std::min(keep, static_cast<std::size_t>(std::max(1.0, std::min(fitting, 1e9))));
    }
    if (options.maxLines > 0)
        keep = std::min(keep, static_cast<std::size_t>(options.maxLines));
    layout.truncated_ = keep < raw.size();

    for (std::size_t i = 0; i < keep; ++i) {
        const RawLine& r = raw[i];
        const bool last = i + 1 == keep;
        std::string lineText(trimTrailingSpaces(std::string_view(text).substr(r.begin, r.end - r.begin)));
        double lineWidth = measurer.lineWidth(lineText, font);
        if (last && options.lineBreakMode == LineBreakMode::tailTruncation && std::isfinite(width) &&
            (layout.truncated_ || lineWidth > width + kEpsilon)) {
            // Starts again from the line's beginning and runs to the end of the whole text, so the
            // cut can fall later than the word break that ended this line.
            const std::string rest = joinedRest(std::string_view(text).substr(r.begin));
            if (measurer.lineWidth(rest, font) > width + kEpsilon) {
                lineText = truncateTail(rest, font, width, measurer);
                lineWidth = measurer.lineWidth(lineText, font);
            }
            layout.truncated_ = true;
        }
        layout.lines_.push_back({std::move(lineText), lineWidth});
    }

    double widest = 0;
    for (const TextLine& line : layout.lines_)
        widest = std::max(widest, line.width);
    // Only the reported size is capped; each line keeps its measured width, which fitFontSize
    // depends on to notice overflow.
    if (std::isfinite(width) && width > 0)
        widest = std::min(widest, width);
    const double n = static_cast<double>(layout.lines_.size());
    layout.size_ = {widest, n * layout.metrics_.lineHeight + std::max(0.0, n - 1) * options.lineSpacing};
    return layout;
}

Size TextLayout::measureLine(std::string_view text, const Font& font, const TextMeasurer& measurer) {
    TextLayoutOptions options;
    // Only the first paragraph counts when the text contains line ends.
    options.maxLines = 1;
    return make(text, font, options, measurer).size();
}

Size TextLayout::measure(std::string_view text, const Font& font, Size constraint, LineBreakMode mode,
                         const TextMeasurer& measurer) {
    TextLayoutOptions options;
    options.constraint = constraint;
    options.lineBreakMode = mode;
    return make(text, font, options, measurer).size();
}

double TextLayout::fitFontSize(std::string_view text, const Font& font, Size box, LineBreakMode mode, int maxLines,
                               const TextMeasurer& measurer, double minimumSize) {
    const double floorSize = std::max(1.0, minimumSize);
    const double start = font.pointSize();
    // A font already at or below the floor gets the floor without a trial layout, so the result
    // can be larger than the font's own size.
    if (!(start > floorSize))
        return floorSize;
    const auto fits = [&](double size) {
        TextLayoutOptions options;
        // The height is left open so that make() drops no lines; the checks below must see
        // everything the text needs.
        options.constraint = {box.width, TextLayoutOptions::kUnlimited};
        options.lineBreakMode = mode;
        const TextLayout layout = make(text, font.withSize(size), options, measurer);
        if (maxLines > 0 && layout.lines().size() > static_cast<std::size_t>(maxLines))
            return false;
        if (layout.size().height > box.height + kEpsilon)
            return false;
        return std::all_of(layout.lines().begin(), layout.lines().end(),
                           [&](const TextLine& line) { return line.width <= box.width + kEpsilon; });
    };
    if (fits(start))
        return start;
    // Steps below the start: start - k for whole k; the last step is the floor itself.
    const double steps = std::ceil(start - floorSize - kEpsilon);
    // The last step is pinned to the floor: from 18 down to 10.5 there are 8 steps, step 7 being
    // 11 and step 8 being 10.5 rather than 10.
    const auto sizeAt = [&](double k) { return k >= steps ? floorSize : start - k; };
    double lo = 0, hi = steps; // lo does not fit; hi is taken when nothing larger fits
    // With start 18, floor 10 and 14 the largest size that fits, step 4 (14) fits, steps 2 (16)
    // and 3 (15) do not, and 14 is returned. The floor itself is never tried, so it is also the
    // answer when no size fits.
    while (hi - lo > 1) {
        const double mid = std::floor((lo + hi) / 2);
        if (fits(sizeAt(mid)))
            hi = mid;
        else
            lo = mid;
    }
    return sizeAt(hi);
}

} // namespace platform
