#pragma once

// waitUntil: polls predicate in real time (every 50 ms) until it holds or `seconds` have passed;
// whether it held. For tests that watch another process (a program run they started), whose
// progress no clock of theirs drives. Tests only.
//
//   ASSERT_TRUE(waitUntil([&] { return lockedElsewhere(lock); }, 60));

#include <chrono>
#include <functional>
#include <thread>

namespace platform::testing {

inline bool waitUntil(const std::function<bool()>& predicate, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

} // namespace platform::testing
