#pragma once

// UTF-16 views of UTF-8 text. Character-counted rules (text limits, ranges handed between views)
// count UTF-16 units, as the platform's strings do: an emoji outside the basic plane counts 2.
//
// Invalid UTF-8 never reads past the end of the input: each maximal invalid subsequence counts
// as one U+FFFD replacement character.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Number of UTF-16 units the text holds.
std::size_t utf16Length(std::string_view utf8);

std::u16string utf8ToUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// The units [location, location + length) of the text, clamped to its end. A surrogate pair cut
// by either edge leaves U+FFFD in place of its half, so the result is always valid UTF-8.
std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length);

// Byte offset in the UTF-8 text of the character starting at the given UTF-16 index (clamped to
// the text's size). An index inside a surrogate pair answers the pair's start.
std::size_t utf8OffsetForUtf16Index(std::string_view utf8, std::size_t utf16Index);

bool isValidUtf8(std::string_view text);
// The text with every invalid sequence replaced by U+FFFD.
std::string sanitizedUtf8(std::string_view text);

} // namespace platform
