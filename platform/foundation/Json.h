#pragma once

// Json: JSON text to and from Value through nlohmann-json. No exception escapes.
// Integers stay Int, other numbers Double; object keys keep their document order.

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Json {
public:
    // Nothing (and error set) for text that is not JSON.
    static std::optional<Value> parse(std::string_view text, Error* error = nullptr);
    static std::optional<Value> parse(const Data& bytes, Error* error = nullptr);
    // Data is written as base64 text, dates as seconds since 2001, URLs as their text.
    static std::string serialize(const Value& value, bool pretty = false);
};

} // namespace platform
