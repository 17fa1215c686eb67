#pragma once

// QZJSONArrayExt: typed reads of parsed JSON that never raise. A wrong type or a missing key
// answers nothing, so server data of an unexpected shape is simply ignored by the caller.
//
//   auto grid = QZJSONArrayExt::getDictionaryFromJSONStr(Value(body));
//   auto apps = QZJSONArrayExt::getArrayFromJSONDict(*grid, "apps"); // a lone value comes wrapped
//
// Every JSON text the system's own code reads is parsed here (through platform Json).

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

class QZJSONArrayExt {
public:
    // The value under key when it is a dictionary.
    static std::optional<platform::Dictionary> getDictionaryFromJSONDict(const platform::Value& dict,
                                                                         std::string_view key);
    // The value under key when it is an array; any other present value wrapped in a one-element
    // array; nothing when the key is absent (or dict is not a dictionary).
    static std::optional<platform::Array> getArrayFromJSONDict(const platform::Value& dict,
                                                               std::string_view key);
    static std::optional<std::string> getStringFromJSONDict(const platform::Value& dict,
                                                            std::string_view key);
    // The value under key when it is a number (booleans are numbers, as JSON readers give them).
    static std::optional<platform::Value> getNumberFromJSONDict(const platform::Value& dict,
                                                                std::string_view key);

    // The parsed value of a JSON text: an object, an array or a scalar. Nothing when value is not
    // a text, is empty, is exactly "null", or does not parse.
    static std::optional<platform::Value> getDictionaryFromJSONStr(const platform::Value& value);
    // getArrayFromJSONDict on the parsed text; an empty array for no text, "" or "null".
    static std::optional<platform::Array> getArrayFromJSONDictStr(const std::optional<std::string>& text,
                                                                  std::string_view key);
};
