#pragma once

// Uuid: random (version 4) UUIDs as text, the form the platform hands out:
// 36 characters, upper-case hex in groups 8-4-4-4-12 joined by "-".

#include <string>
#include <string_view>

namespace platform {

class Uuid {
public:
    // From the system's cryptographic random source; thread-safe.
    static std::string generate();
    // True for 8-4-4-4-12 hex digit groups (either case).
    static bool isValid(std::string_view text);
};

} // namespace platform
