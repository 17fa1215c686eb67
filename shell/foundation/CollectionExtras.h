#pragma once

// Small additions to the platform's array, dictionary and data types, used where server data and
// request parameters are put together.

#include "platform/core/Value.h"

#include <cstddef>
#include <optional>
#include <string>

// The element at index when it is a text; nothing when it is not a text or the index is out of
// range.
std::optional<std::string> NSStringAtIndex(const platform::Array& array, std::size_t index);

// Stores value under key only when both are present (a key and a non-null value); otherwise the
// dictionary stays as it was.
void setKeyIfNoNil(platform::Dictionary& dict, const std::optional<std::string>& key,
                   const platform::Value& value);

// Upper-case hex, two digits per byte, no separators.
std::string stringWithHexBytes(const platform::Data& data);
