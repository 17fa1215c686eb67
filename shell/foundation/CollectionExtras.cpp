/*
 * Guards lookups and stores on loosely typed values, so that a wrong type or a missing part gives
 * nothing or changes nothing.
 */
#include "shell/foundation/CollectionExtras.h"

#include "platform/foundation/data/Crypto.h"

std::optional<std::string> NSStringAtIndex(const platform::Array& array, std::size_t index) {
    // The range test must stay first: it keeps array[index] from being evaluated past the end.
    if (index >= array.size() || !array[index].isString())
        return std::nullopt;
    return *array[index].string();
}

void setKeyIfNoNil(platform::Dictionary& dict, const std::optional<std::string>& key,
                   const platform::Value& value) {
    if (!key || value.isNull())
        return;
    dict.set(*key, value);
}

std::string stringWithHexBytes(const platform::Data& data) {
    return platform::Crypto::hex(data, platform::Crypto::HexCase::Upper);
}
