// PurchasePack: the packs of the grid's "iapuPacks".

#include "store/PurchasePack.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The array, or a single value as an array of one; nothing for null.
platform::Array asList(const platform::Value& json) {
    if (const auto* array = json.array())
        return *array;
    // Null becomes an empty list, so the callers' loops simply do not run.
    if (json.isNull())
        return {};
    return {json};
}

// A missing key and a value of another type look the same to the caller: the string "5" is read,
// the number 5 is not.
std::optional<std::string> stringOf(const platform::Dictionary& object, const char* key) {
    const auto* value = object.find(key);
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

} // namespace

std::map<std::string, std::shared_ptr<PurchasePack>> PurchasePack::getPacksFromJSONArray(const platform::Value& json) {
    std::map<std::string, std::shared_ptr<PurchasePack>> packs;
    for (const auto& entry : asList(json)) {
        const auto* object = entry.dictionary();
        const auto id = object ? stringOf(*object, "id") : std::nullopt;
        // An id is found only in a dictionary, so past this check object is not null.
        if (!id)
            continue;
        auto pack = packWithId(*id);
        const auto price = stringOf(*object, "price");
        // A missing price replaces the new pack's -1 with 0. Text that does not start with a
        // number gives 0 as well.
        pack->setPrice(price ? std::strtof(price->c_str(), nullptr) : 0.0f);
        pack->setClickUrl(stringOf(*object, "clickUrl"));
        const auto* items = object->find("items");
        for (const auto& item : items ? asList(*items) : platform::Array{}) {
            const auto* line = item.dictionary();
            const auto name = line ? stringOf(*line, "name") : std::nullopt;
            if (!name)
                continue;
            const auto amount = stringOf(*line, "amount");
            // atoi reads leading digits only, so "12x" gives 12. A repeated name overwrites the
            // earlier line of this pack.
            pack->addItem(*name, amount ? std::atoi(amount->c_str()) : 0, stringOf(*line, "amountText"));
        }
        // A repeated id replaces the earlier pack whole; their items are not merged. The map sorts
        // by id, so the grid's order has to come from getPacksPrioritiesFromJSONArray.
        packs[*id] = pack;
    }
    return packs;
}

std::vector<std::string> PurchasePack::getPacksPrioritiesFromJSONArray(const platform::Value& json) {
    std::vector<std::string> ids;
    for (const auto& entry : asList(json)) {
        const auto* object = entry.dictionary();
        const auto id = object ? stringOf(*object, "id") : std::nullopt;
        // Keeps the first position of a repeated id: a, b, a gives a, b.
        if (id && std::find(ids.begin(), ids.end(), *id) == ids.end())
            ids.push_back(*id);
    }
    return ids;
}
