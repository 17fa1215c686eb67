/*
 * Parses grid entries and works out how this app names itself, from its scheme and version in the
 * main bundle. The two parts share no state.
 */
#include "marketing/QZAppsGridItem.h"

#include "marketing/detail/GridValues.h"

#include "platform/foundation/Bundle.h"

#include <vector>

std::optional<std::string> QZAppsGridItem::getAppURLScheme() {
    const auto& bundle = platform::Bundle::main();
    std::vector<std::string> schemes;
    if (auto types = bundle.objectForInfoDictionaryKey("CFBundleURLTypes"); types && types->isArray())
        if (const auto* list = types->at(0)["CFBundleURLSchemes"].array())
            for (const auto& scheme : *list)
                if (const auto* text = scheme.string())
                    schemes.push_back(*text);
    // Two passes, so a "qz" scheme wins wherever it stands: "fb12", "abc", "qzabc" gives "qzabc".
    // Without the last one the second pass gives "abc", and with "fb12" alone the bundle
    // identifier is used.
    for (const auto& scheme : schemes)
        if (scheme.starts_with("qz"))
            return scheme;
    for (const auto& scheme : schemes)
        if (!scheme.starts_with("fb"))
            return scheme;
    std::string identifier = bundle.bundleIdentifier();
    if (identifier.empty())
        return std::nullopt;
    return identifier;
}

std::string QZAppsGridItem::getAppVersion() {
    auto version = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion");
    return version ? version->asString() : std::string();
}

std::shared_ptr<QZAppsGridItem> QZAppsGridItem::itemWithDictionary(const platform::Dictionary& element) {
    const platform::Value value(element);
    // The id is the one required field, checked before the item is made; callers must expect null.
    // The remaining fields do not cause an entry to be refused.
    auto friendId = marketing::detail::gridString(value, "friendId");
    if (!friendId)
        return nullptr;
    auto item = std::make_shared<QZAppsGridItem>();
    item->friendId_ = std::move(*friendId);
    item->position_ = marketing::detail::gridInteger(value, "position");
    item->title_ = marketing::detail::gridString(value, "title");
    item->installId_ = marketing::detail::gridString(value, "ia");
    item->hidden_ = marketing::detail::gridBoolean(value, "hidden");
    return item;
}
