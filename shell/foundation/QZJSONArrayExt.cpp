/*
 * Typed reads from parsed JSON share one lookup that yields a pointer into the caller's
 * dictionary, or null, and each getter checks the type before it copies the result out. The text
 * functions parse first and then hand over to the same kind of read.
 */
#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/foundation/data/Json.h"

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// The result points into dict, so it must not outlive it; a value that is no dictionary and a
// missing key both give null.
const Value* lookup(const Value& dict, std::string_view key) {
    const Dictionary* d = dict.dictionary();
    return d ? d->find(key) : nullptr;
}

} // namespace

std::optional<Dictionary> QZJSONArrayExt::getDictionaryFromJSONDict(const Value& dict, std::string_view key) {
    const Value* v = lookup(dict, key);
    if (!v || !v->isDictionary())
        return std::nullopt;
    return *v->dictionary();
}

std::optional<Array> QZJSONArrayExt::getArrayFromJSONDict(const Value& dict, std::string_view key) {
    const Value* v = lookup(dict, key);
    if (!v)
        return std::nullopt;
    if (v->isArray())
        return *v->array();
    // A lone value becomes a list of one: {"apps": 5} read at "apps" gives [5].
    return Array{*v};
}

std::optional<std::string> QZJSONArrayExt::getStringFromJSONDict(const Value& dict, std::string_view key) {
    const Value* v = lookup(dict, key);
    if (!v || !v->isString())
        return std::nullopt;
    return *v->string();
}

std::optional<Value> QZJSONArrayExt::getNumberFromJSONDict(const Value& dict, std::string_view key) {
    const Value* v = lookup(dict, key);
    if (!v || !v->isNumber())
        return std::nullopt;
    return *v;
}

std::optional<Value> QZJSONArrayExt::getDictionaryFromJSONStr(const Value& value) {
    const std::string* text = value.string();
    if (!text || text->empty() || *text == "null")
        return std::nullopt;
    return platform::Json::parse(*text);
}

std::optional<Array> QZJSONArrayExt::getArrayFromJSONDictStr(const std::optional<std::string>& text,
                                                             std::string_view key) {
    // Missing text is an empty list, but text that fails to parse goes on as a null Value and
    // gives nothing.
    if (!text || text->empty() || *text == "null")
        return Array{};
    auto parsed = getDictionaryFromJSONStr(Value(*text));
    return getArrayFromJSONDict(parsed ? *parsed : Value(), key);
}
