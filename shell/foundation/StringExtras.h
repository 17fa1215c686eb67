#pragma once

// Additions to the platform's text type: trimming, case-insensitive comparison, form-encoded
// queries, and shrinking a font until a text fits.

#include "platform/core/Value.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasurer.h"

#include <optional>
#include <string>
#include <string_view>

// The text without leading and trailing white space and line ends (Unicode's, not only ASCII's).
std::string trim(std::string_view text);
// True when trim leaves at least one character.
bool hasText(std::string_view text);
// True when the texts are equal ignoring case (Unicode simple case mapping).
bool isEqualToStringIgnoreCase(std::string_view a, std::string_view b);

// Every "+" becomes a space, then percent escapes are decoded as UTF-8. Nothing for a broken
// escape or bytes that are not UTF-8.
std::optional<std::string> stringByUnescapingFromURLQuery(std::string_view text);
// Pairs joined by "&"; empty pieces are skipped; a piece without "=" is a key with the value "";
// a later key replaces an earlier one's value. A pair whose key or value does not decode is
// left out, so a malformed piece never becomes a bogus key.
platform::Dictionary queryDictionaryFromFormEncodedString(std::string_view text);

// The font, one point smaller at a time, until the text wrapped to size's width is no taller
// than size's height (and, in clip mode, no word kept whole is wider); never below 1 point.
platform::Font
computeMaxFontSizeForFont(std::string_view text, const platform::Font& font, platform::Size size,
                          platform::LineBreakMode lineBreakMode,
                          const platform::TextMeasurer& measurer = platform::TextMeasurer::standard());
// The font, one point smaller at a time, until every word of the text fits width on one line
// (the reduction for one word carries over to the next); never below 1 point.
platform::Font computeMaxFontSizeForFontConstrainedWordsToWidth(
    std::string_view text, const platform::Font& font, double width,
    const platform::TextMeasurer& measurer = platform::TextMeasurer::standard());
