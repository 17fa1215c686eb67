#pragma once

// What every harness shares: the input as Data, and one temporary app home for the whole run
// (made on first use, removed at exit) with the logs kept off the error output, so a fuzzing run
// prints only what the fuzzer reports; and chance seeded from FUZZ_SEED before the first input
// (Random::shared(), also after a reset, and Uuid::generate), so a run repeats. Harnesses run on
// one thread.

#include "platform/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzz {

inline platform::Data bytesOf(const std::uint8_t* data, std::size_t size) {
    return platform::Data(data, data + size);
}

// The home's root folder; the first call makes it the app's home. It sits two empty folders deep
// in a temporary folder, so a file written just outside it is seen.
const std::string& home();

// Aborts when anything was written in the folders around the home (an entry name that climbed
// out of its target folder).
void expectNothingOutsideHome();

// Empties the home, so no input sees what an earlier one left (the user defaults forgotten too).
void clearHome();

// Writes the input to a file of the home (replacing it); false when it cannot be written.
bool writeInput(const std::string& path, const std::uint8_t* data, std::size_t size);

// Runs work in a child process first (10 s of CPU at most) and answers whether it ended well.
// The page parser the web pages go through asserts on some inputs and the program meets that
// in its page helper, whose crash it reports; a harness skips those inputs, and runs the rest in
// process where the fuzzer sees the code.
bool survivesInChild(const std::function<void()>& work);

} // namespace fuzz
