/*
 * Turns the text form of an ad outcome into a value and back. The forms are tried in turn, and
 * seconds must be a finite number of zero or more that fills the rest of the text.
 */
#include "platform/ads/AdOutcome.h"

#include "platform/core/Format.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

// "0.5" gives 0.5, while "", "2s" and "-1" give nothing. from_chars also reads "inf" and "nan",
// hence the finite check.
std::optional<double> parseSeconds(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<AdOutcome> AdOutcome::parse(const std::string& text) {
    std::string_view t(text);
    if (t == "silent")
        return silent();
    if (t == "nofill")
        return noFill(0, "no fill");
    if (t.starts_with("fill@")) {
        auto s = parseSeconds(t.substr(5));
        return s ? std::optional(fill(*s)) : std::nullopt;
    }
    // A client that caches its ads (ChartBoost) says "cache" for a fill.
    if (t.starts_with("cache@")) {
        auto s = parseSeconds(t.substr(6));
        return s ? std::optional(fill(*s)) : std::nullopt;
    }
    if (t.starts_with("nofill@")) {
        auto s = parseSeconds(t.substr(7));
        return s ? std::optional(noFill(*s, "no fill")) : std::nullopt;
    }
    if (t.starts_with("fill-at=")) {
        auto s = parseSeconds(t.substr(8));
        return s ? std::optional(fillAt(*s)) : std::nullopt;
    }
    return std::nullopt;
}

// Not an exact reverse of parse(): "cache@3" comes back as "fill@3" and "nofill" as "nofill@0".
// The error text is left out, and %g keeps six significant digits.
std::string AdOutcome::description() const {
    switch (kind) {
    case Kind::fill:
        return format("fill@%g", seconds);
    case Kind::noFill:
        return format("nofill@%g", seconds);
    case Kind::silent:
        return "silent";
    case Kind::fillAt:
        return format("fill-at=%g", seconds);
    }
    return "";
}

} // namespace platform
