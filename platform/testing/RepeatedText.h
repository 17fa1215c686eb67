#pragma once

// Text repeated, the building block of the hostile pages of the tests and the benchmarks.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::testing {

inline std::string repeated(std::string_view text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times > 0 ? times : 0));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// `unit` repeated as often as fits in `bytes`, between a head and a tail.
inline std::string filled(std::string_view head, std::string_view unit, std::size_t bytes,
                          std::string_view tail = {}) {
    std::string html(head);
    html.reserve(bytes + tail.size());
    while (html.size() + unit.size() + tail.size() <= bytes)
        html += unit;
    return html += tail;
}

} // namespace platform::testing
