#pragma once

// format(): printf plus `%@`, type-safe. Each argument is captured with its type, so a
// conversion never reads the wrong kind of argument: "%d" given a double prints it truncated,
// "%f" given an integer prints it as a double, a missing argument prints 0 or "(null)".
//
//   format("%@ has %d toys", Value("kitten"), 3)     // "kitten has 3 toys"
//   format("%05.1f%%", 42.25)                        // "042.2%"
//   format("%2$@ %1$@", Value("a"), Value("b"))      // "b a"
//
// Supported: flags "-+ #0'", width and precision (numbers or '*'), positional "n$", length
// modifiers (hh h l ll q L z j t, accepted and otherwise ignored: the argument's own type rules),
// conversions d i u o x X c C s S p e E f F g G a A @ %.
// `%@` prints a Value's description (a string as itself), an Object's description(), "(null)"
// for an empty pointer. Unsigned conversions of a negative integer wrap at 32 bits unless an
// l/ll/q/z/j/t modifier asks for 64, as the platform's 32-bit int arguments do.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class FormatArg {
public:
    enum class Kind : std::uint8_t { Int, UInt, Double, Text, Value, Object, Pointer };

    template <std::integral T>
    FormatArg(T v) { // NOLINT: implicit by design
        if constexpr (std::is_signed_v<T> || std::is_same_v<T, bool>) {
            kind_ = Kind::Int;
            int_ = static_cast<std::int64_t>(v);
        } else {
            kind_ = Kind::UInt;
            uint_ = static_cast<std::uint64_t>(v);
        }
    }
    template <class E>
        requires std::is_enum_v<E>
    FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
    FormatArg(double v) : kind_(Kind::Double), double_(v) {}
    FormatArg(float v) : kind_(Kind::Double), double_(v) {}
    FormatArg(long double v) : kind_(Kind::Double), double_(static_cast<double>(v)) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : ""), textIsNull_(s == nullptr) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const platform::Value& v) : kind_(Kind::Value), value_(&v) {}
    // Kinds that convert to a Value are held by the argument itself: a temporary Value made for
    // the conversion would not outlive the argument list.
    template <class T>
        requires(std::same_as<T, platform::Date> || std::same_as<T, platform::Data> ||
                 std::same_as<T, platform::Array> || std::same_as<T, platform::Dictionary> ||
                 std::same_as<T, platform::UrlString>)
    FormatArg(const T& v) : kind_(Kind::Value), owned_(std::make_shared<const platform::Value>(v)) {
        value_ = owned_.get();
    }
    FormatArg(const platform::Object* o) : kind_(Kind::Object), object_(o) {}
    template <class T>
        requires std::derived_from<T, platform::Object>
    FormatArg(const std::shared_ptr<T>& o) : kind_(Kind::Object), object_(o.get()) {}
    FormatArg(const void* p) : kind_(Kind::Pointer), pointer_(p) {}
    FormatArg(std::nullptr_t) : kind_(Kind::Object), object_(nullptr) {}

    Kind kind() const { return kind_; }
    std::int64_t asInt() const;
    std::uint64_t asUInt(bool wide) const;
    double asDouble() const;
    // The text `%s` prints; `%@` prints description().
    std::string text() const;
    std::string description() const;
    const void* pointer() const;
    bool isNullText() const;

private:
    Kind kind_ = Kind::Int;
    std::int64_t int_ = 0;
    std::uint64_t uint_ = 0;
    double double_ = 0;
    std::string_view text_;
    bool textIsNull_ = false;
    const platform::Value* value_ = nullptr;
    std::shared_ptr<const platform::Value> owned_;
    const platform::Object* object_ = nullptr;
    const void* pointer_ = nullptr;
};

std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args);

template <class... Args> std::string format(std::string_view fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatArgs(fmt, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return formatArgs(fmt, list);
    }
}

// The text `%@` prints for a value: a string as itself, numbers in their shortest form, a
// date as "2001-01-01 00:00:00 +0000", data as "<01020304 05>", an array as "(\n    a,\n    b\n)",
// a dictionary as "{\n    key = value;\n}", a null value as "(null)" ("<null>" inside a collection).
std::string description(const Value& value);

} // namespace platform
