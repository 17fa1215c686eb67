/*
 * Converts between UTF-8 and UTF-16 and measures UTF-8 text in UTF-16 code units; malformed input
 * becomes U+FFFD instead of an error. The functions that read UTF-8 all step through it with
 * decodeNext(), so lengths, offsets and substrings agree on where characters begin. Code points
 * from U+10000 up count as two units, others as one.
 */
#include "platform/core/Utf16.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at text[i] and advances i. Follows the "maximal subpart" practice: a
// truncated or malformed sequence is replaced by one U+FFFD covering the bytes that were valid so far.
char32_t decodeNext(std::string_view text, std::size_t& i, bool* valid = nullptr) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    // The caller must ensure that i is below text.size(). This byte is consumed even when it is
    // bad, so loops over the text always advance.
    const std::uint8_t lead = byte(i++);
    if (valid)
        *valid = true;
    if (lead < 0x80)
        return lead;

    int needed = 0;
    char32_t cp = 0;
    std::uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        // Stray continuation bytes, C0 and C1 (which could only begin overlong forms), and F5 and
        // above.
        if (valid)
            *valid = false;
        return kReplacement;
    }

    for (int k = 0; k < needed; ++k) {
        if (i >= text.size()) {
            if (valid)
                *valid = false;
            return kReplacement;
        }
        const std::uint8_t b = byte(i);
        const std::uint8_t lo = k == 0 ? low : 0x80;
        const std::uint8_t hi = k == 0 ? high : 0xBF;
        // The offending byte is not consumed, because it may start a character of its own: E2 82
        // 41 gives one U+FFFD, then "A".
        if (b < lo || b > hi) {
            if (valid)
                *valid = false;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

} // namespace

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();)
        units += unitsOf(decodeNext(utf8, i));
    return units;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the whole result: no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeNext(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // The 20 bits left are split into two tens: U+1F600 leaves 0xF600, giving D83D and
            // DE00.
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200, which is U+1F600; any other surrogate is replaced below.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length) {
    std::string out;
    // Saturates instead of wrapping, so a huge length means "to the end of the text".
    const std::size_t end = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    std::size_t unit = 0;
    for (std::size_t i = 0; i < utf8.size() && unit < end;) {
        const std::size_t start = i;
        const char32_t cp = decodeNext(utf8, i);
        const std::size_t units = unitsOf(cp);
        // For "a", U+1F600, "b" with location 2 and length 2, the pair covers [1, 3) and is cut,
        // so the result is U+FFFD, then "b".
        const std::size_t first = unit, last = unit + units; // [first, last)
        unit = last;
        if (last <= location)
            continue;
        if (first >= location && last <= end) {
            // Malformed bytes and a real U+FFFD decode alike, so the character is written afresh
            // and bad bytes are not copied through.
            if (cp == kReplacement)
                appendUtf8(out, kReplacement);
            else
                out.append(utf8.substr(start, i - start));
        } else {
            // Half of a surrogate pair falls inside the range.
            appendUtf8(out, kReplacement);
        }
    }
    return out;
}

std::size_t utf8OffsetForUtf16Index(std::string_view utf8, std::size_t utf16Index) {
    std::size_t unit = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const std::size_t units = unitsOf(decodeNext(utf8, i));
        // An index inside a surrogate pair answers the start of its character: with "a" before
        // U+1F600, indexes 1 and 2 both give offset 1. An index at or past the end falls through
        // to the text's size.
        if (unit + units > utf16Index)
            return start;
        unit += units;
    }
    return utf8.size();
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        bool valid = true;
        // The flag is needed because a properly encoded U+FFFD is valid, yet decodes to the same
        // value as an error.
        decodeNext(text, i, &valid);
        if (!valid)
            return false;
    }
    return true;
}

std::string sanitizedUtf8(std::string_view text) {
    if (isValidUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();)
        appendUtf8(out, decodeNext(text, i));
    return out;
}

} // namespace platform
