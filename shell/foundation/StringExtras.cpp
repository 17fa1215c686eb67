/*
 * Trims, compares and decodes text, and shrinks fonts until a text fits. Trimming, case folding
 * and word splitting all read characters through decodeAt, which needs valid UTF-8, so the
 * functions that lead there pass their input through platform::sanitizedUtf8 first. The form-query
 * functions split raw bytes and leave the decoding to QZURLUtils. The font functions leave the
 * caller's font unchanged and return one of a suitable size.
 */
#include "shell/foundation/StringExtras.h"

#include "shell/net/QZURLUtils.h"

#include "platform/core/Utf16.h"

#include <algorithm>
#include <vector>

#include <locale.h>
#include <wctype.h>

using platform::Font;

namespace {

// Decodes the code point starting at i of valid UTF-8 text; len gets its byte count.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& len) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The first byte gives the length. For C3 A9 the length is 2, the first byte contributes 3,
    // and (3 << 6) | 0x29 gives U+00E9.
    len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Keeps a sequence cut off by the end of the text from being read past it; i itself must be
    // inside the text.
    len = std::min(len, s.size() - i);
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// White space and line ends: Unicode's space separators, the ASCII controls 9-13, U+0085 and
// the line and paragraph separators.
bool isSpaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The pieces of valid UTF-8 text between runs of white space.
std::vector<std::string_view> words(std::string_view text) {
    // The pieces are views into text, so the caller must keep that text alive while using them.
    std::vector<std::string_view> out;
    // npos means that no word is open at the moment.
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
        const bool space = isSpaceOrNewline(decodeAt(text, i, len));
        if (space && start != std::string_view::npos) {
            out.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        } else if (!space && start == std::string_view::npos) {
            start = i;
        }
    }
    if (start != std::string_view::npos)
        out.push_back(text.substr(start));
    return out;
}

// Created on the first call and shared from then on, so callers must not free it. It can be null,
// which foldedCase checks.
locale_t caseLocale() {
    // Built into the C library on every Debian system; without it only ASCII folds.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Maps one code point to one code point, so "ß" and "ss" stay different.
std::u32string foldedCase(std::string_view text) {
    const std::string valid = platform::sanitizedUtf8(text);
    std::u32string out;
    const locale_t locale = caseLocale();
    for (std::size_t i = 0, len = 0; i < valid.size(); i += len) {
        char32_t c = decodeAt(valid, i, len);
        if (locale)
            c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
        else if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        out.push_back(c);
    }
    return out;
}

// The floor of 1 lets the shrinking loop end: 1.5 becomes 1, not 0.5.
Font smaller(const Font& font) {
    return font.withSize(std::max(1.0, font.pointSize() - 1));
}

} // namespace

std::string trim(std::string_view text) {
    const std::string valid = platform::sanitizedUtf8(text);
    std::size_t begin = 0, end = valid.size();
    std::size_t len = 0;
    while (begin < end && isSpaceOrNewline(decodeAt(valid, begin, len)))
        begin += len;
    while (end > begin) {
        // Steps back over continuation bytes to the first byte of the last character. For U+3000,
        // stored as E3 80 80, that is two steps.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(valid[start]) & 0xC0) == 0x80)
            --start;
        if (!isSpaceOrNewline(decodeAt(valid, start, len)))
            break;
        end = start;
    }
    return valid.substr(begin, end - begin);
}

bool hasText(std::string_view text) {
    return !trim(text).empty();
}

bool isEqualToStringIgnoreCase(std::string_view a, std::string_view b) {
    return foldedCase(a) == foldedCase(b);
}

std::optional<std::string> stringByUnescapingFromURLQuery(std::string_view text) {
    std::string plus(text);
    // Has to come before the percent decoding, or an escaped plus would be lost: "a+b%2Bc" becomes
    // "a b+c".
    std::replace(plus.begin(), plus.end(), '+', ' ');
    return QZURLUtils::decodeURL_UTF8EncodedString(plus);
}

platform::Dictionary queryDictionaryFromFormEncodedString(std::string_view text) {
    platform::Dictionary out;
    std::size_t start = 0;
    // After the last piece start is size + 1, which ends the loop. Splitting happens before
    // decoding, so "%26" inside a value does not split it.
    while (start <= text.size()) {
        std::size_t amp = text.find('&', start);
        if (amp == std::string_view::npos)
            amp = text.size();
        const std::string_view piece = text.substr(start, amp - start);
        start = amp + 1;
        if (piece.empty())
            continue;
        // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c".
        const std::size_t eq = piece.find('=');
        auto key = stringByUnescapingFromURLQuery(piece.substr(0, eq));
        auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                  : stringByUnescapingFromURLQuery(piece.substr(eq + 1));
        if (key && value)
            out.set(*key, *value);
    }
    return out;
}

Font computeMaxFontSizeForFont(std::string_view text, const Font& font, platform::Size size,
                               platform::LineBreakMode lineBreakMode,
                               const platform::TextMeasurer& measurer) {
    if (font.pointSize() <= 1)
        return font;
    return font.withSize(platform::TextLayout::fitFontSize(text, font, size, lineBreakMode, 0, measurer));
}

Font computeMaxFontSizeForFontConstrainedWordsToWidth(std::string_view text, const Font& font, double width,
                                                      const platform::TextMeasurer& measurer) {
    Font current = font;
    // Needs a name of its own, because words returns views into it that are used throughout the
    // loop.
    const std::string valid = platform::sanitizedUtf8(text);
    for (std::string_view word : words(valid)) {
        for (;;) {
            const double measured = platform::TextLayout::measureLine(word, current, measurer).width;
            // Also stops on a zero width, which a smaller font cannot reduce, and at 1 point. As
            // current carries over between words, a 12-point font shrinks at most 11 times for the
            // whole text.
            if (!(measured > width) || measured == 0 || current.pointSize() <= 1)
                break;
            current = smaller(current);
        }
    }
    return current;
}
