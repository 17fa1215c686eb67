#pragma once

// InventoryValues: how the add-on store's inventory document reads its values. A value of the
// wrong kind counts as missing, so a document of an unexpected shape never turns into a
// different number or text. Pure functions.

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

class InventoryValues {
public:
    // A number or a numeric text, limited to the int range; nothing for a missing key or any
    // other kind.
    static std::optional<int> intValue(const platform::Value& dict, std::string_view key);
    // A number's or a text's truth (texts as "YES", "true", "1"); false otherwise.
    static bool boolValue(const platform::Value& dict, std::string_view key);
    // True only for the text "true".
    static bool trueFlag(const platform::Value& dict, std::string_view key);
    // The text under key; nothing for any other kind.
    static std::optional<std::string> stringValue(const platform::Value& dict, std::string_view key);
    // The array under key, any other present value as a list of one, nothing when missing.
    static std::optional<platform::Array> arrayValue(const platform::Value& dict, std::string_view key);
};
