/*
 * Narrows or rejects archive values before they reach a field, and writes optional values so that
 * an absent one still leaves an entry under its key. The integer readers fetch a 64-bit number and
 * clamp it. The list readers check the container first, then each element, and give up the whole
 * list at the first mismatch. No state is kept between calls.
 */
#include "store/status/StatusCoding.h"

#include <limits>

int StatusCoding::saturatedInt(std::int64_t value) {
    // The comparison runs in 64 bits, before the cast: 3000000000 comes back as 2147483647, where
    // a bare cast would not keep the value.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int StatusCoding::decodeInt(platform::KeyedUnarchiver& coder, const std::string& key) {
    return saturatedInt(coder.decodeIntForKey(key));
}

unsigned StatusCoding::decodeUnsigned(platform::KeyedUnarchiver& coder, const std::string& key) {
    const std::int64_t value = coder.decodeIntForKey(key);
    // Without this test the cast would turn -1 into the largest unsigned value.
    if (value < 0)
        return 0;
    if (value > std::numeric_limits<unsigned>::max())
        return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(value);
}

bool StatusCoding::holdsNumberOrNothing(platform::KeyedUnarchiver& coder, const std::string& key) {
    // Asked separately so that a missing key passes, while a key that is present but decodes to
    // nothing fails below.
    if (!coder.containsValueForKey(key))
        return true;
    const auto value = coder.decodeValueForKey(key);
    return value && (value->isNumber() || value->isNull());
}

std::optional<std::vector<std::string>> StatusCoding::decodeStrings(platform::KeyedUnarchiver& coder,
                                                                    const std::string& key) {
    const auto value = coder.decodeValueForKey(key);
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& element : *value->array()) {
        // One wrong element drops the strings gathered so far: "a" followed by 3 gives nothing,
        // not a list of "a". An empty array gives an empty list.
        if (!element.isString())
            return std::nullopt;
        strings.push_back(*element.string());
    }
    return strings;
}

std::optional<std::vector<double>> StatusCoding::decodeNumbers(platform::KeyedUnarchiver& coder,
                                                               const std::string& key) {
    const auto value = coder.decodeValueForKey(key);
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<double> numbers;
    for (const auto& element : *value->array()) {
        if (!element.isInt() && !element.isDouble())
            return std::nullopt;
        numbers.push_back(element.asDouble());
    }
    return numbers;
}

void StatusCoding::encodeStrings(platform::KeyedArchiver& coder, const std::string& key,
                                 const std::optional<std::vector<std::string>>& strings) {
    // Tests for an absent list, not an empty one: an empty list is still written as an array.
    if (!strings) {
        coder.encodeValue(key, platform::Value());
        return;
    }
    coder.encodeValue(key, platform::Array(strings->begin(), strings->end()));
}

void StatusCoding::encodeNumbers(platform::KeyedArchiver& coder, const std::string& key,
                                 const std::optional<std::vector<double>>& numbers) {
    if (!numbers) {
        coder.encodeValue(key, platform::Value());
        return;
    }
    coder.encodeValue(key, platform::Array(numbers->begin(), numbers->end()));
}

void StatusCoding::encodeString(platform::KeyedArchiver& coder, const std::string& key,
                                const std::optional<std::string>& string) {
    coder.encodeValue(key, string ? platform::Value(*string) : platform::Value());
}
