/*
 * Converts between JSON text and the Value tree, with nlohmann's ordered tree as the step between.
 * Reading passes two cheap gates first, length and then nesting, and only then parses and converts
 * recursively, so the recursion depth is known before it starts. Writing builds the ordered tree
 * under the same depth constant and dumps it. Exceptions from the library are caught at the public
 * functions and become an error or a fallback text.
 */
#include "platform/foundation/data/Json.h"

#include "platform/core/Format.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <limits>

namespace platform {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Deeper nesting is refused before parsing, so converting and destroying the tree never
// recurses without bound.
constexpr int kMaxDepth = 512;

constexpr const char* kJsonDomain = "NSCocoaErrorDomain";
// Too long, too deep and malformed text all report this same code; only the message tells them
// apart.
constexpr int kJsonReadCorruptError = 3840;

// Scans once without recursion, counting brackets outside strings: 512 open ones pass, the 513th
// is refused. It does not check that brackets match; stray closers may take the count below zero,
// but the parser refuses such text anyway.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and brackets
            // after it are still not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Value toValue(const OrderedJson& j) {
    switch (j.type()) {
    case OrderedJson::value_t::null: return Value();
    case OrderedJson::value_t::boolean: return Value(j.get<bool>());
    case OrderedJson::value_t::number_integer: return Value(j.get<std::int64_t>());
    case OrderedJson::value_t::number_unsigned: {
        const auto u = j.get<std::uint64_t>();
        // The parser gives non-negative integers this unsigned type, so ordinary positive numbers
        // come through here. Those above the signed 64-bit maximum, from 9223372036854775808 on,
        // become a Double and may lose their last digits.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Value(static_cast<double>(u));
        return Value(static_cast<std::int64_t>(u));
    }
    case OrderedJson::value_t::number_float: return Value(j.get<double>());
    case OrderedJson::value_t::string: return Value(j.get_ref<const std::string&>());
    case OrderedJson::value_t::array: {
        Array a;
        a.reserve(j.size());
        for (const auto& item : j)
            a.push_back(toValue(item));
        return Value(std::move(a));
    }
    case OrderedJson::value_t::object: {
        Dictionary d;
        for (const auto& [key, item] : j.items())
            d.set(key, toValue(item)); // a repeated key keeps its first position and last value
        return Value(std::move(d));
    }
    default: return Value();
    }
}

std::string base64(const Data& data) {
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// The root is at depth 0. Anything nested beyond kMaxDepth is written as null, which ends the
// recursion.
OrderedJson toJson(const Value& v, int depth) {
    if (depth > kMaxDepth)
        return nullptr;
    switch (v.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return v.asBool();
    case Value::Type::Int: return v.asInt();
    // The dump writes NaN and infinities as null, since JSON has no form for them.
    case Value::Type::Double: return v.asDouble();
    case Value::Type::String: return *v.string();
    case Value::Type::Url: return v.url()->text;
    case Value::Type::Data: return base64(*v.data());
    case Value::Type::Date: return v.date()->seconds;
    case Value::Type::Array: {
        // Made explicitly as an array: a default-made tree is null, and an empty list would then
        // be written as null instead of []. The object case below does the same for {}.
        OrderedJson a = OrderedJson::array();
        for (const Value& item : *v.array())
            a.push_back(toJson(item, depth + 1));
        return a;
    }
    case Value::Type::Dictionary: {
        OrderedJson o = OrderedJson::object();
        for (const auto& [key, item] : *v.dictionary())
            o[key] = toJson(item, depth + 1);
        return o;
    }
    }
    return nullptr;
}

} // namespace

std::optional<Value> Json::parse(std::string_view text, Error* error) {
    // Checked before the scan, so oversized text costs no work. Text of exactly the maximum length
    // is still read.
    if (text.size() > kMaximumTextLength) {
        if (error)
            *error = Error::make(kJsonDomain, kJsonReadCorruptError,
                                 format("JSON text of %zu bytes is longer than allowed", text.size()));
        return std::nullopt;
    }
    if (nestsTooDeep(text)) {
        if (error)
            *error = Error::make(kJsonDomain, kJsonReadCorruptError, "JSON text nests too deeply");
        return std::nullopt;
    }
    try {
        // Invalid UTF-8 inside a string is a parse error, reported like any other.
        const OrderedJson j = OrderedJson::parse(text.begin(), text.end());
        return toValue(j);
    } catch (const std::exception& e) {
        if (error)
            *error = Error::make(kJsonDomain, kJsonReadCorruptError, format("invalid JSON: %s", e.what()));
        return std::nullopt;
    }
}

std::optional<Value> Json::parse(const Data& bytes, Error* error) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::string Json::serialize(const Value& value, bool pretty) {
    try {
        // Invalid UTF-8 in our own strings is written as U+FFFD rather than failing the whole text.
        return toJson(value, 0).dump(pretty ? 2 : -1, ' ', false, OrderedJson::error_handler_t::replace);
    } catch (const std::exception&) {
        // This is valid JSON, so the caller cannot tell a failure from a null value that was
        // serialized.
        return "null";
    }
}

} // namespace platform
