#pragma once

// Property lists that are damaged in ways a parser must survive, for the tests of every file the
// app reads at start.

#include "platform/core/Value.h"

#include <string>

namespace platform::testing {

// A 53-byte binary list whose one dictionary key is "a" followed by U+0000 (stored as UTF-16).
inline Data propertyListWithNulKey() {
    const std::string bytes("bplist00\xd1\x01\x02\x62\x00\x61\x00\x00\x10\x01\x08\x0b\x10\0\0\0\0\0\0\x01\x01"
                            "\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x12",
                            53);
    return Data(bytes.begin(), bytes.end());
}

} // namespace platform::testing
