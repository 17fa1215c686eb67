// QZAppsGrid: the values read from the cached grid document.

#include "marketing/QZAppsGrid.h"

#include "shell/QZUtils.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"

namespace {

constexpr const char* kNoLink = "0";

} // namespace

std::string QZAppsGrid::dataFilePath() {
    return QZUtils::documentsPath("Grid2.json");
}

bool QZAppsGrid::loadCachedGrid() {
    document_.reset();
    auto bytes = platform::FileSystem::readFile(dataFilePath());
    if (!bytes)
        return false;
    auto value = platform::Json::parse(*bytes);
    if (!value || !value->dictionary())
        return false;
    document_ = *value->dictionary();
    return true;
}

std::optional<std::string> QZAppsGrid::stringValue(const char* key) {
    if (!document_ && !loadCachedGrid())
        return std::nullopt;
    const auto* value = document_->find(key);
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

std::optional<std::string> QZAppsGrid::newsletterSubscribeEmail() {
    return stringValue("subscriptionEmail");
}

std::optional<std::string> QZAppsGrid::inAppNewsAlertURL() {
    return stringValue("promoVideoUrl");
}

std::optional<std::string> QZAppsGrid::promoText() {
    return stringValue("promoText");
}
