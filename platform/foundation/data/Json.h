#pragma once

// Json: JSON text to and from Value through nlohmann-json. No exception escapes.
// Integers stay Int, other numbers Double; object keys keep their document order.

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Json {
public:
    // The largest JSON text read: the grid document and the servers' answers are some tens of
    // kilobytes. A parsed tree takes up to forty times its text (a long array of small numbers:
    // 1 MiB becomes some 40 MiB while it is converted), so a longer text, an unpacked archive or
    // a broken server's answer, is refused before it is parsed.
    static constexpr std::size_t kMaximumTextLength = 1024 * 1024;

    // Nothing (and error set) for text that is not JSON or is longer than kMaximumTextLength.
    static std::optional<Value> parse(std::string_view text, Error* error = nullptr);
    static std::optional<Value> parse(const Data& bytes, Error* error = nullptr);
    // Data is written as base64 text, dates as seconds since 2001, URLs as their text.
    static std::string serialize(const Value& value, bool pretty = false);
};

} // namespace platform
