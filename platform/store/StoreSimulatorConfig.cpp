/*
 * Turns the JSON text of a store folder's config into a catalogue and a payment outcome. read()
 * looks for the file and puts its path in front of whatever parse() complains about; parse()
 * starts from defaults() and lets readProduct() and readOutcome() overwrite what the text sets.
 * The first wrong value ends the parsing, and its message is the one reported. The caller then
 * gets no config at all, so a half-applied one is not seen. Keys these functions do not look up
 * are ignored.
 */
#include "platform/store/StoreSimulatorConfig.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"

#include <cmath>

namespace platform {

namespace {

struct DefaultProduct {
    const char* name;
    double price;
    bool consumable;
};

// The toothpaste packs are used up; the unlimited pack, the unlock and the upgrade are kept.
constexpr DefaultProduct kDefaultProducts[] = {
    {"toothpastesmallpack", 0.99, true},     {"toothpastemediumpack", 2.99, true},
    {"toothpastebigpack", 4.99, true},       {"toothpasteinfinitepack", 9.99, false},
    {"unlockallpuzzles", 1.99, false},       {"upgrade", 0.99, false},
};

// Each prefix carries its own trailing dot, because defaults() joins it to the product name with
// nothing between.
constexpr const char* kFamilies[] = {"com.pelmora.mirrow.", "com.pelmora.mirrowipad."};

// Writes only the keys that are present, so `outcome` must hold its defaults on entry. From
// purchased after 1 s, {"outcome": "failed"} gives failed, code 0, still after 1 s; {"code": 2}
// alone stays purchased and merely carries the code. On false, earlier keys may already be
// written; parse() then drops the whole config.
bool readOutcome(const Dictionary& root, PaymentOutcome& outcome, std::string& error) {
    if (const Value* kind = root.find("outcome")) {
        const std::string* text = kind->string();
        if (!text || (*text != "purchased" && *text != "failed" && *text != "purchasing")) {
            error = "\"outcome\" must be \"purchased\", \"failed\" or \"purchasing\"";
            return false;
        }
        // The check above let only three texts through, so the last branch can only be
        // "purchasing".
        outcome.kind = *text == "purchased"  ? PaymentOutcome::Kind::Purchased
                       : *text == "failed"   ? PaymentOutcome::Kind::Failed
                                             : PaymentOutcome::Kind::Purchasing;
    }
    if (const Value* code = root.find("code")) {
        if (!code->isInt()) {
            error = "\"code\" must be an integer";
            return false;
        }
        outcome.code = code->asInt();
    }
    if (const Value* delay = root.find("delay")) {
        // Both number types are accepted, so 1 is as good as 1.5; a negative or non-finite delay
        // is refused.
        if (!(delay->isInt() || delay->isDouble()) || !std::isfinite(delay->asDouble()) || delay->asDouble() < 0) {
            error = "\"delay\" must be a number of seconds, 0 or more";
            return false;
        }
        outcome.delay = delay->asDouble();
    }
    return true;
}

// `index` serves the messages only and counts from 0: a text price in the second entry reports
// "products"[1]. Keys left out keep what `product` held, which for a fresh one is price 0,
// "en_US", consumable and an empty title.
bool readProduct(const Value& entry, std::size_t index, StoreCatalogueProduct& product, std::string& error) {
    const std::string where = "\"products\"[" + std::to_string(index) + "]";
    const Dictionary* fields = entry.dictionary();
    if (!fields) {
        error = where + " must be an object";
        return false;
    }
    // The id is the one field an entry cannot do without.
    const Value& id = fields->get("id");
    if (!id.string() || id.string()->empty()) {
        error = where + " needs a text \"id\"";
        return false;
    }
    product.productIdentifier = *id.string();
    if (const Value* price = fields->find("price")) {
        if (!(price->isInt() || price->isDouble()) || !std::isfinite(price->asDouble()) || price->asDouble() < 0) {
            error = where + " \"price\" must be a number, 0 or more";
            return false;
        }
        product.price = price->asDouble();
    }
    if (const Value* locale = fields->find("locale")) {
        if (!locale->string() || locale->string()->empty()) {
            error = where + " \"locale\" must be a locale id such as \"en_US\"";
            return false;
        }
        product.locale = *locale->string();
    }
    if (const Value* kind = fields->find("kind")) {
        const std::string* text = kind->string();
        if (!text || (*text != "consumable" && *text != "non-consumable")) {
            error = where + " \"kind\" must be \"consumable\" or \"non-consumable\"";
            return false;
        }
        product.consumable = *text == "consumable";
    }
    if (const Value* title = fields->find("title")) {
        if (!title->string()) {
            error = where + " \"title\" must be a text";
            return false;
        }
        product.title = *title->string();
    }
    return true;
}

} // namespace

// Two families times six products make 12 entries, the first family's six before the second's. The
// title is the bare name without the prefix. The outcome is not touched here and keeps its member
// default.
StoreSimulatorConfig StoreSimulatorConfig::defaults() {
    StoreSimulatorConfig config;
    for (const char* family : kFamilies)
        for (const auto& product : kDefaultProducts)
            config.products.push_back({std::string(family) + product.name, product.price, "en_US", product.consumable,
                                       product.name});
    return config;
}

std::optional<StoreSimulatorConfig> StoreSimulatorConfig::parse(std::string_view text, std::string& error) {
    Error jsonError;
    const auto value = Json::parse(text, &jsonError);
    if (!value) {
        // The parser's own error is not passed on; callers see this fixed text.
        error = "not JSON";
        return std::nullopt;
    }
    const Dictionary* root = value->dictionary();
    if (!root) {
        error = "not a JSON object";
        return std::nullopt;
    }
    StoreSimulatorConfig config = defaults();
    if (const Value* products = root->find("products")) {
        const Array* list = products->array();
        if (!list) {
            error = "\"products\" must be a list";
            return std::nullopt;
        }
        // A given list replaces the default catalogue instead of adding to it, so an empty list
        // leaves no products. Ids are not compared, so two entries with the same one are both
        // kept.
        config.products.clear();
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Made anew for each entry, so a locale or price set by one does not carry over to the
            // next.
            StoreCatalogueProduct product;
            if (!readProduct((*list)[i], i, product, error))
                return std::nullopt;
            config.products.push_back(std::move(product));
        }
    }
    // The outcome's keys sit at the top level beside "products", hence the root is passed.
    if (!readOutcome(*root, config.outcome, error))
        return std::nullopt;
    return config;
}

std::optional<StoreSimulatorConfig> StoreSimulatorConfig::read(const std::string& folder, std::string& error) {
    const std::string path = folder + "/" + kFileName;
    // Having no file is a normal case and leaves `error` untouched.
    if (!FileSystem::exists(path))
        return defaults();
    // A directory with the config's name counts as unreadable, not as absent, so it is reported
    // instead of giving the defaults.
    const auto text = FileSystem::isDirectory(path) ? std::nullopt : FileSystem::readText(path);
    if (!text) {
        error = "cannot read store config '" + path + "'";
        return std::nullopt;
    }
    std::string problem;
    auto config = parse(*text, problem);
    if (!config)
        error = "store config '" + path + "': " + problem;
    return config;
}

} // namespace platform
