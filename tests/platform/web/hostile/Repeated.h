#pragma once

// Text repeated, the building block of the hostile pages.

#include <string>
#include <string_view>

inline std::string repeated(std::string_view text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
