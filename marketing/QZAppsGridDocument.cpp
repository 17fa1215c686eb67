// The grid document: its parse and the values read from it.

#include "marketing/QZAppsGrid.h"

#include "marketing/detail/GridValues.h"

#include "shell/QZJSONArrayExt.h"

#include "platform/foundation/FileSystem.h"

using namespace marketing::detail;

bool QZAppsGrid::loadCachedGrid() {
    const auto text = platform::FileSystem::readText(dataFilePath());
    if (!text) {
        document_.reset();
        return false;
    }
    const auto parsed = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(*text));
    if (!parsed || !parsed->isDictionary()) {
        document_.reset();
        return false;
    }
    document_ = *parsed->dictionary();
    return true;
}

platform::Value QZAppsGrid::gridDocument() {
    // Until a parse ran, the cached file is read when a value is first asked for.
    if (!document_ && !documentParsed_)
        loadCachedGrid();
    return document_ ? platform::Value(*document_) : platform::Value();
}

bool QZAppsGrid::updateAppsGridWithJSONStr(const std::string& text, bool isCachedData) {
    const auto parsed = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(text));
    std::optional<platform::Dictionary> document;
    if (parsed && parsed->isDictionary())
        document = *parsed->dictionary();
    else if (!isCachedData)
        reportGridError("grid-parse", false);
    updateAppsGridWithJSONDict(document, isCachedData);
    return document.has_value();
}

void QZAppsGrid::updateAppsGridWithJSONDict(const std::optional<platform::Dictionary>& document, bool) {
    documentParsed_ = true;
    // Without a document the values stay as they were.
    if (document)
        document_ = document;
}

int QZAppsGrid::fullScreenAdsTimespan() {
    return gridInteger(gridDocument(), "adFullScreenTimespan");
}

std::optional<std::vector<std::string>> QZAppsGrid::fullScreenAdProvidersList() {
    return gridStrings(gridDocument(), "fullPageAdProviders");
}

std::optional<std::vector<std::string>> QZAppsGrid::adRewardsProvidersList() {
    return gridStrings(gridDocument(), "adRewardsProviders");
}

std::optional<std::string> QZAppsGrid::newsletterSubscriptionCode() {
    auto subscribed = gridString(gridDocument(), "subscribed");
    return subscribed == "true" ? subscribed : std::nullopt;
}

std::optional<std::string> QZAppsGrid::newsletterSubscribeEmail() {
    return gridString(gridDocument(), "subscriptionEmail");
}

std::optional<std::string> QZAppsGrid::pushNotificationsURL() {
    return gridString(gridDocument(), "pnp");
}
