#pragma once

// Uuid: random (version 4) UUIDs as text, the form the platform hands out:
// 36 characters, upper-case hex in groups 8-4-4-4-12 joined by "-".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Uuid {
public:
    // From the system's cryptographic random source; thread-safe.
    static std::string generate();
    // Test-only: with a seed, ids come from a generator seeded with it, so a fuzzing run makes the
    // same ids each time; nullopt puts the system's source back.
    static void setSeed(std::optional<std::uint64_t> seed);
    // True for 8-4-4-4-12 hex digit groups (either case).
    static bool isValid(std::string_view text);
};

} // namespace platform
