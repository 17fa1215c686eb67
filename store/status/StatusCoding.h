#pragma once

// StatusCoding: strict reads and writes of the status archive's values. A value of the wrong
// type under a key (a string where a count belongs, a number in a list of strings) reads as a
// missing key; counts are limited to the range of their field.

#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class StatusCoding {
public:
    // The int under key, limited to the int range; 0 when missing or not a number.
    static int decodeInt(platform::KeyedUnarchiver& coder, const std::string& key);
    // The same for unsigned fields: negative values read as 0.
    static unsigned decodeUnsigned(platform::KeyedUnarchiver& coder, const std::string& key);
    // Whether the key is missing or holds a number. Where a value matters too much to read as
    // missing (a balance that was paid for), anything else makes the whole file count as damaged.
    static bool holdsNumberOrNothing(platform::KeyedUnarchiver& coder, const std::string& key);
    // An array (or set) of strings only; nothing when missing or when any element is not a string.
    static std::optional<std::vector<std::string>> decodeStrings(platform::KeyedUnarchiver& coder,
                                                                 const std::string& key);
    // An array (or set) of numbers only; nothing otherwise.
    static std::optional<std::vector<double>> decodeNumbers(platform::KeyedUnarchiver& coder,
                                                            const std::string& key);

    // Nothing encodes nil; the key is written either way.
    static void encodeStrings(platform::KeyedArchiver& coder, const std::string& key,
                              const std::optional<std::vector<std::string>>& strings);
    static void encodeNumbers(platform::KeyedArchiver& coder, const std::string& key,
                              const std::optional<std::vector<double>>& numbers);
    static void encodeString(platform::KeyedArchiver& coder, const std::string& key,
                             const std::optional<std::string>& string);

    // A sum kept in the int range: it saturates at the ends instead of overflowing.
    static int saturatedInt(std::int64_t value);
};
