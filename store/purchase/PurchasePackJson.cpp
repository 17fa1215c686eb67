// PurchasePack: the packs of the grid's "iapuPacks".

#include "store/purchase/PurchasePack.h"

#include "store/status/StatusCoding.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// The array, or a single value as an array of one.
platform::Array asList(const platform::Value& json) {
    if (const auto* array = json.array())
        return *array;
    return {json};
}

std::optional<std::string> stringOf(const platform::Dictionary& object, const char* key) {
    const auto* value = object.find(key);
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

// The decimal number at the start of the text; 0 for text that is not one, and for "nan", "inf",
// hexadecimal forms and values beyond a float, which a price can never be.
float priceOf(const std::optional<std::string>& text) {
    if (!text)
        return 0.0f;
    const char* start = text->c_str();
    while (std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    const char* digits = start + (*start == '+' || *start == '-' ? 1 : 0);
    if (!std::isdigit(static_cast<unsigned char>(*digits)) && *digits != '.')
        return 0.0f;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return 0.0f;
    errno = 0;
    const float price = std::strtof(start, nullptr);
    if (errno == ERANGE || !std::isfinite(price))
        return 0.0f;
    return price;
}

// The integer at the start of the text, held in the int range; 0 for text without one.
int amountOf(const std::optional<std::string>& text) {
    if (!text)
        return 0;
    return StatusCoding::saturatedInt(std::strtoll(text->c_str(), nullptr, 10));
}

} // namespace

std::optional<std::map<std::string, std::shared_ptr<PurchasePack>>>
PurchasePack::getPacksFromJSONArray(const platform::Value& json) {
    if (json.isNull())
        return std::nullopt;
    std::map<std::string, std::shared_ptr<PurchasePack>> packs;
    for (const auto& entry : asList(json)) {
        const auto* object = entry.dictionary();
        const auto id = object ? stringOf(*object, "id") : std::nullopt;
        if (!id)
            continue;
        auto pack = packWithId(*id);
        pack->setPrice(priceOf(stringOf(*object, "price")));
        pack->setClickUrl(stringOf(*object, "clickUrl"));
        const auto* items = object->find("items");
        for (const auto& item : items && !items->isNull() ? asList(*items) : platform::Array{}) {
            const auto* line = item.dictionary();
            const auto name = line ? stringOf(*line, "name") : std::nullopt;
            if (!name)
                continue;
            pack->addItem(*name, amountOf(stringOf(*line, "amount")), stringOf(*line, "amountText"));
        }
        packs[*id] = pack;
    }
    return packs;
}

std::optional<std::vector<std::string>> PurchasePack::getPacksPrioritiesFromJSONArray(const platform::Value& json) {
    if (json.isNull())
        return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& entry : asList(json)) {
        const auto* object = entry.dictionary();
        const auto id = object ? stringOf(*object, "id") : std::nullopt;
        if (id && std::find(ids.begin(), ids.end(), *id) == ids.end())
            ids.push_back(*id);
    }
    return ids;
}
