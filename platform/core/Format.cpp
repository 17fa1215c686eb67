/*
 * Expands printf-like format strings and renders values as text. The parser walks the format once,
 * gathers each conversion into a Spec, picks its argument and appends what the conversion yields.
 * Numbers go through snprintf with a rebuilt C specification, while text is cut and padded here in
 * UTF-16 units. The argument turns itself into the type the conversion wants, and `%@` on a Value
 * ends in the recursive description writer at the bottom.
 */
#include "platform/core/Format.h"

#include "platform/core/Utf16.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace platform {

// ---- FormatArg

std::int64_t FormatArg::asInt() const {
    // Text and doubles borrow Value's own conversions, so they follow the same rules as a stored
    // value. An object has no number and gives 0.
    switch (kind_) {
    case Kind::Int: return int_;
    case Kind::UInt: return static_cast<std::int64_t>(uint_);
    case Kind::Double: return Value(double_).asInt();
    case Kind::Text: return Value(text_).asInt();
    case Kind::Value: return value_->asInt();
    case Kind::Object: return 0;
    case Kind::Pointer: return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(pointer_));
    }
    return 0;
}

std::uint64_t FormatArg::asUInt(bool wide) const {
    if (kind_ == Kind::UInt)
        return uint_;
    const auto v = static_cast<std::uint64_t>(asInt());
    // Only negative signed input is narrowed: -1 under "%u" prints 4294967295, under "%lu"
    // 18446744073709551615. An argument that was unsigned from the start has already returned in
    // full.
    if (!wide && asInt() < 0)
        return v & 0xFFFFFFFFu;
    return v;
}

double FormatArg::asDouble() const {
    switch (kind_) {
    case Kind::Int: return static_cast<double>(int_);
    case Kind::UInt: return static_cast<double>(uint_);
    case Kind::Double: return double_;
    case Kind::Text: return Value(text_).asDouble();
    case Kind::Value: return value_->asDouble();
    default: return 0;
    }
}

std::string FormatArg::text() const {
    switch (kind_) {
    // A null C string is stored as empty text, so the flag is what tells "(null)" from "".
    case Kind::Text: return textIsNull_ ? "(null)" : std::string(text_);
    case Kind::Value: return value_->isNull() ? "(null)" : value_->isString() ? *value_->string() : description();
    default: return description();
    }
}

std::string FormatArg::description() const {
    switch (kind_) {
    case Kind::Int: return std::to_string(int_);
    case Kind::UInt: return std::to_string(uint_);
    case Kind::Double: return Value(double_).asString();
    case Kind::Text: return textIsNull_ ? "(null)" : std::string(text_);
    case Kind::Value: return platform::description(*value_);
    case Kind::Object: return object_ ? object_->description() : "(null)";
    case Kind::Pointer: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", pointer_);
        return buf;
    }
    }
    return {};
}

const void* FormatArg::pointer() const {
    switch (kind_) {
    case Kind::Pointer: return pointer_;
    case Kind::Object: return object_;
    case Kind::Value: return value_;
    // Numbers and text are read as an integer and shown as an address; a Value above gives its own
    // address, not its content.
    default: return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(asInt()));
    }
}

bool FormatArg::isNullText() const { return kind_ == Kind::Text && textIsNull_; }

// ---- formatting

namespace {

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool wide = false; // a 64-bit length modifier
    char conversion = 0;
};

template <class... T> std::string printfText(const std::string& cfmt, T... values) {
    // The first call only measures. The second needs one byte more for the terminator, which the
    // resize then cuts off. The values must match the length and conversion in cfmt, which
    // convert() ensures by its casts.
    const int n = std::snprintf(nullptr, 0, cfmt.c_str(), values...);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), cfmt.c_str(), values...);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Rebuilds the specification with a length that fits the cast value, not the one written in the
// format: flags "-", width 8 and "ll" with 'd' give "%-8lld". A width or precision of -1 is left
// out.
std::string cSpec(const Spec& s, const char* length, char conversion) {
    std::string f = "%" + s.flags;
    if (s.width >= 0)
        f += std::to_string(s.width);
    if (s.precision >= 0)
        f += "." + std::to_string(s.precision);
    return f + length + conversion;
}

// Pads text to the width, counted in characters (UTF-16 units) rather than bytes.
std::string padded(std::string text, const Spec& s) {
    if (s.width <= 0)
        return text;
    const std::size_t len = utf16Length(text);
    if (len >= static_cast<std::size_t>(s.width))
        return text;
    const std::string pad(static_cast<std::size_t>(s.width) - len, ' ');
    // Only '-' matters here; text is filled with spaces even when the '0' flag is set.
    return s.flags.find('-') != std::string::npos ? text + pad : pad + text;
}

std::string withPrecision(const std::string& text, const Spec& s) {
    // The cut comes before the padding, so "%5.2s" of "kitten" gives three spaces and "ki".
    if (s.precision < 0 || utf16Length(text) <= static_cast<std::size_t>(s.precision))
        return text;
    return utf16Substring(text, 0, static_cast<std::size_t>(s.precision));
}

std::string codePointText(std::uint64_t cp) {
    // Zero yields nothing, so `%c` never puts a NUL byte into the result.
    if (cp == 0)
        return {};
    if (cp < 0x80)
        return std::string(1, static_cast<char>(cp));
    // Values past the last code point, including negative ones wrapped to 64 bits, become the
    // replacement character.
    if (cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x10000)
        return utf16ToUtf8(std::u16string(1, static_cast<char16_t>(cp)));
    cp -= 0x10000;
    // The 20 bits left are split ten and ten: U+1F600 leaves 0xF600, which gives 0xD83D and
    // 0xDE00.
    const char16_t pair[] = {static_cast<char16_t>(0xD800 + (cp >> 10)), static_cast<char16_t>(0xDC00 + (cp & 0x3FF))};
    return utf16ToUtf8(std::u16string_view(pair, 2));
}

std::string convert(const Spec& s, const FormatArg* arg) {
    // A null object stands for a missing argument, since it reads as 0 for numbers and "(null)"
    // for text.
    static const FormatArg kMissing{static_cast<const Object*>(nullptr)};
    const FormatArg& a = arg ? *arg : kMissing;
    switch (s.conversion) {
    case 'd':
    // The argument is passed at 64 bits whatever the modifier, so a large integer prints whole
    // under a plain "%d".
    case 'i': return printfText(cSpec(s, "ll", s.conversion), static_cast<long long>(a.asInt()));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return printfText(cSpec(s, "ll", s.conversion), static_cast<unsigned long long>(a.asUInt(s.wide)));
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': return printfText(cSpec(s, "", s.conversion), a.asDouble());
    case 'c':
    case 'C': return padded(codePointText(a.asUInt(true)), s);
    case 's':
    case 'S': return padded(withPrecision(a.text(), s), s);
    case '@': return padded(withPrecision(a.description(), s), s);
    // The width is applied by padded(), so flags other than '-' and the precision have no effect
    // on a pointer.
    case 'p': return padded(printfText("%p", a.pointer()), s);
    }
    return {};
}

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }

// Reads digits at fmt[i]; -1 when there are none.
int readNumber(std::string_view fmt, std::size_t& i) {
    if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9')
        return -1;
    long n = 0;
    // Digits past the cap are still consumed, so they don't spill into the output; capping at each
    // step also keeps n from overflowing.
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        n = n * 10 + (fmt[i] - '0');
        if (n > 100000)
            n = 100000; // a width beyond this is a mistake, never an allocation request
        ++i;
    }
    return static_cast<int>(n);
}

} // namespace

std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    std::size_t nextArg = 0;
    const auto argAt = [&](std::size_t index) -> const FormatArg* {
        // An index past the end gives null, which convert() treats as a missing argument.
        return index < args.size() ? &args[index] : nullptr;
    };

    for (std::size_t i = 0; i < fmt.size();) {
        const char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        const std::size_t start = i++;
        Spec spec;

        // Positional argument "n$".
        std::optional<std::size_t> position;
        {
            // Looks ahead with j and moves i only when '$' follows the digits. In "%05d" the
            // number 5 is read and dropped, and the flag loop then starts again at '0'; in "%2$@"
            // the position becomes index 1.
            std::size_t j = i;
            const int n = readNumber(fmt, j);
            if (n > 0 && j < fmt.size() && fmt[j] == '$') {
                position = static_cast<std::size_t>(n - 1);
                i = j + 1;
            }
        }
        while (i < fmt.size() && isFlag(fmt[i])) {
            if (fmt[i] != '\'') // grouping is not applied to our numbers
                spec.flags += fmt[i];
            ++i;
        }
        if (i < fmt.size() && fmt[i] == '*') {
            ++i;
            std::size_t j = i;
            const int n = readNumber(fmt, j);
            std::size_t index = nextArg++;
            if (n > 0 && j < fmt.size() && fmt[j] == '$') {
                index = static_cast<std::size_t>(n - 1);
                i = j + 1;
            }
            const FormatArg* w = argAt(index);
            const std::int64_t width = w ? w->asInt() : 0;
            // As in printf, a negative '*' width means left-aligned: -6 becomes the flag '-' and
            // width 6.
            if (width < 0)
                spec.flags += '-';
            spec.width = static_cast<int>(std::min<std::int64_t>(std::llabs(width), 100000));
        } else {
            spec.width = readNumber(fmt, i);
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                const FormatArg* p = argAt(nextArg++);
                const std::int64_t precision = p ? p->asInt() : 0;
                // A negative '*' precision counts as none given, unlike 0, which would cut text to
                // nothing.
                spec.precision = precision < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(precision, 100000));
            } else {
                // A '.' without digits means precision 0, so the -1 from readNumber is raised.
                spec.precision = std::max(0, readNumber(fmt, i));
            }
        }
        while (i < fmt.size() && std::string_view("hlqLzjt").find(fmt[i]) != std::string_view::npos) {
            // 'h' is skipped without effect; the other modifiers ask for 64 bits, which matters
            // only to unsigned conversions of negative numbers.
            if (fmt[i] != 'h')
                spec.wide = true;
            ++i;
        }
        if (i >= fmt.size()) {
            out.append(fmt.substr(start)); // a dangling '%' stays as written
            break;
        }
        spec.conversion = fmt[i++];
        // Handled before an argument is picked, so "%%" uses none up.
        if (spec.conversion == '%') {
            out += '%';
            continue;
        }
        if (std::string_view("diuoxXcCsSpeEfFgGaA@").find(spec.conversion) == std::string_view::npos) {
            out.append(fmt.substr(start, i - start)); // unknown conversion: left as written
            continue;
        }
        // A positional conversion leaves nextArg alone: "%2$@ %@" prints the second argument, then
        // the first.
        const std::size_t index = position ? *position : nextArg++;
        out += convert(spec, argAt(index));
    }
    return out;
}

// ---- descriptions

namespace {

bool needsQuotes(const std::string& s) {
    if (s.empty())
        return true;
    // The loop variable is unsigned because isalnum is undefined for negative char values. Bytes
    // of multi-byte UTF-8 characters pass unquoted, while a space or '-' forces quotes.
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c == ':' || c >= 0x80))
            return true;
    return false;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        // A line break becomes a backslash and 'n', which keeps the entry on one line; other
        // control characters go through unchanged.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string dateText(const Date& d) {
    // Floor rather than a plain cast, which rounds toward zero: half a second before 1970 must
    // show 23:59:59 of the day before, not 00:00:00.
    const auto unix = static_cast<std::time_t>(std::floor(d.unixSeconds()));
    std::tm tm{};
    gmtime_r(&unix, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return buf;
}

std::string dataText(const Data& data) {
    static const char* hex = "0123456789abcdef";
    std::string out = "<";
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The space goes in front of bytes 4, 8 and so on, so none trails; empty data gives "<>".
        if (i > 0 && i % 4 == 0)
            out += ' ';
        out += hex[data[i] >> 4];
        out += hex[data[i] & 0xF];
    }
    return out + ">";
}

// The caller has already indented the line on which v starts, so only children and the closing
// bracket are indented here. An array under a key at depth 0 puts its items at 8 spaces and its
// ")" at 4. `nested` selects the forms used inside collections: "<null>" and quoted strings.
void describe(const Value& v, int depth, bool nested, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
    const std::string inner(static_cast<std::size_t>(depth + 1) * 4, ' ');
    switch (v.type()) {
    case Value::Type::Null: out += nested ? "<null>" : "(null)"; return;
    case Value::Type::String: out += nested && needsQuotes(*v.string()) ? quoted(*v.string()) : *v.string(); return;
    case Value::Type::Date: out += dateText(*v.date()); return;
    case Value::Type::Data: out += dataText(*v.data()); return;
    case Value::Type::Array: {
        out += "(\n";
        const Array& a = *v.array();
        for (std::size_t i = 0; i < a.size(); ++i) {
            out += inner;
            describe(a[i], depth + 1, true, out);
            // Commas stand between array items only, whereas each dictionary entry ends in ";",
            // the last one too.
            out += i + 1 < a.size() ? ",\n" : "\n";
        }
        out += indent + ")";
        return;
    }
    case Value::Type::Dictionary: {
        out += "{\n";
        for (const auto& [key, value] : *v.dictionary()) {
            out += inner + (needsQuotes(key) ? quoted(key) : key) + " = ";
            describe(value, depth + 1, true, out);
            out += ";\n";
        }
        out += indent + "}";
        return;
    }
    default: out += v.asString(); return;
    }
}

} // namespace

std::string description(const Value& value) {
    std::string out;
    // Starts un-nested, so a lone string comes out without quotes or escapes.
    describe(value, 0, false, out);
    return out;
}

} // namespace platform
