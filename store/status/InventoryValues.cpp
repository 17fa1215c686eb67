/*
 * Looks up one key of a document value and hands it back as a given kind. The number and truth
 * readers test the value's kind here; the flag, text and array readers leave that to
 * QZJSONArrayExt.
 */
#include "store/status/InventoryValues.h"

#include "store/status/StatusCoding.h"

#include "shell/foundation/QZJSONArrayExt.h"

std::optional<int> InventoryValues::intValue(const platform::Value& dict, std::string_view key) {
    const auto* found = dict.dictionary() ? dict.dictionary()->find(key) : nullptr;
    // The kind is tested before asInt(), so a list or a dictionary under the key gives nothing
    // instead of some number.
    if (!found || !(found->isNumber() || found->isString()))
        return std::nullopt;
    // A text reads by its leading number, as a number does, and both saturate at the int range.
    return StatusCoding::saturatedInt(found->asInt());
}

bool InventoryValues::boolValue(const platform::Value& dict, std::string_view key) {
    const auto* found = dict.dictionary() ? dict.dictionary()->find(key) : nullptr;
    return found && (found->isNumber() || found->isString()) && found->asBool();
}

bool InventoryValues::trueFlag(const platform::Value& dict, std::string_view key) {
    // An exact text comparison: "YES" or "1" gives false here, unlike in boolValue.
    return QZJSONArrayExt::getStringFromJSONDict(dict, key) == "true";
}

std::optional<std::string> InventoryValues::stringValue(const platform::Value& dict, std::string_view key) {
    return QZJSONArrayExt::getStringFromJSONDict(dict, key);
}

std::optional<platform::Array> InventoryValues::arrayValue(const platform::Value& dict, std::string_view key) {
    return QZJSONArrayExt::getArrayFromJSONDict(dict, key);
}
