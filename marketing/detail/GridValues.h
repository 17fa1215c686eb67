#pragma once

// Reading values of the grid document by its conventions. A value of the wrong type counts as
// missing.

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marketing::detail {

// A JSON string holding a decimal integer ("30"): the integer at its start (leading blanks and a
// sign allowed), limited to the int range; 0 for a missing key, a non-string (a JSON number
// included) or a string without a number.
int gridInteger(const platform::Value& document, std::string_view key);
// The string, else nothing.
std::optional<std::string> gridString(const platform::Value& document, std::string_view key);
// The string "true" (in any case when ignoreCase) is YES; anything else NO.
bool gridBoolean(const platform::Value& document, std::string_view key, bool ignoreCase = false);
// The strings of an array (a single value counts as an array of one); elements that are not
// strings are left out; nothing for a missing key.
std::optional<std::vector<std::string>> gridStrings(const platform::Value& document, std::string_view key);

} // namespace marketing::detail
