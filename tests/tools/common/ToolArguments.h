#pragma once

// Small helpers of the test tools' command lines.

#include <cstdio>
#include <sstream>
#include <string>

namespace tools {

// A whole argument read as a number.
inline bool parseNumber(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// "<tool>: <message>" on the error output; the exit status of a bad argument.
inline int failWith(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 2;
}

} // namespace tools
