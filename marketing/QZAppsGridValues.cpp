// QZAppsGrid: the values of the cached grid document that the about screens read.

#include "marketing/QZAppsGrid.h"


namespace {

// Callers get this text in place of a missing link, so they have to compare with it before opening
// anything.
constexpr const char* kNoLink = "0";

} // namespace

std::optional<std::string> QZAppsGrid::stringValue(const char* key) {
    // The local keeps the document alive while the pointers below are in use; the string is
    // returned as a copy.
    const platform::Value document = gridDocument();
    const auto* dictionary = document.dictionary();
    const auto* value = dictionary ? dictionary->find(key) : nullptr;
    // No dictionary, no such key and a value of another type all give nothing; an empty string
    // still counts as a value.
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

std::string QZAppsGrid::linkValue(const char* key) {
    return stringValue(key).value_or(kNoLink);
}

std::optional<std::string> QZAppsGrid::infoShopUrl() {
    return stringValue("infoShopUrl");
}

std::optional<std::string> QZAppsGrid::infoWebsiteUrl() {
    return stringValue("infoWebsiteUrl");
}

std::string QZAppsGrid::aboutFBLink() {
    return linkValue("aboutFBUrl");
}

std::string QZAppsGrid::aboutTWLink() {
    return linkValue("aboutTWUrl");
}

// The key does not follow the method name: the address is stored under promoVideoUrl.
std::optional<std::string> QZAppsGrid::inAppNewsAlertURL() {
    return stringValue("promoVideoUrl");
}

std::optional<std::string> QZAppsGrid::promoText() {
    return stringValue("promoText");
}
