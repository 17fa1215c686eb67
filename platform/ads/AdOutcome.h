#pragma once

// AdOutcome: how a simulated ad network answers one request: a fill or a no fill some seconds
// after the ask, a fill at a clock time (a late banner), or no answer at all. Written as text in
// scripts: "fill@2", "nofill@0.5", "nofill", "silent", "fill-at=30" (seconds from the
// simulator's start); "cache@S" is a fill of a caching client.

#include <optional>
#include <string>

namespace platform {

struct AdOutcome {
    enum class Kind { fill, noFill, silent, fillAt };
    Kind kind = Kind::noFill;
    // Seconds after the ask (fill, noFill) or from the simulator's start (fillAt).
    double seconds = 0;
    // A no fill's error text; nothing: the network gives no error.
    std::optional<std::string> error;

    static AdOutcome fill(double after) { return {Kind::fill, after, std::nullopt}; }
    static AdOutcome noFill(double after, std::optional<std::string> error = std::nullopt) {
        return {Kind::noFill, after, std::move(error)};
    }
    static AdOutcome silent() { return {Kind::silent, 0, std::nullopt}; }
    static AdOutcome fillAt(double time) { return {Kind::fillAt, time, std::nullopt}; }

    // Nothing for text that is none of the forms.
    static std::optional<AdOutcome> parse(const std::string& text);
    std::string description() const;
};

} // namespace platform
