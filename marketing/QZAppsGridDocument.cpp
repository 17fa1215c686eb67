// The cached grid document: its file, the values read from it and the start-up load.

#include "marketing/QZAppsGrid.h"

#include "marketing/MarketingConstants.h"
#include "marketing/QZSessionCounter.h"
#include "marketing/detail/GridValues.h"

#include "shell/QZFileLib.h"
#include "shell/QZJSONArrayExt.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"

using namespace marketing::detail;

std::string QZAppsGrid::dataFilePath() {
    return platform::Sandbox::documentsPath() + "/Grid2.json";
}

void QZAppsGrid::invalidateLastCheckDate() {
    QZFileLib::setOldFileDate(dataFilePath());
}

bool QZAppsGrid::loadCachedGrid() {
    // Dropped before reading, so a failed load leaves no values from an earlier document behind.
    document_.reset();
    const auto text = platform::FileSystem::readText(dataFilePath());
    if (!text)
        return false;
    const auto parsed = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(*text));
    // Valid JSON of another shape, such as a top-level array, is refused here as well.
    if (!parsed || !parsed->isDictionary())
        return false;
    document_ = *parsed->dictionary();
    return true;
}

// Returns a value built from the stored dictionary. While no document could be loaded, each call
// tries the file again, so a file that appears later is picked up without a restart; once loaded,
// the file is not read again from here.
platform::Value QZAppsGrid::gridDocument() {
    if (!document_)
        loadCachedGrid();
    return document_ ? platform::Value(*document_) : platform::Value();
}

void QZAppsGrid::startUpGridLoadSequence() {
    // The order of the two tests matters: a document already in memory is kept, and the file is
    // read only when there is none.
    didStartWithCachedGrid_ = document_.has_value() || loadCachedGrid();
    QZSessionCounter::increaseCount();
    // Posted last, so observers find the flag and the session count already updated. It is posted
    // even when no document was found.
    platform::NotificationCenter::defaultCenter().post(kQZGridHasBeenLoadedNotification);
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
    // Text other than "true" is treated like a missing value, so a caller only has to test for
    // presence.
    return subscribed == "true" ? subscribed : std::nullopt;
}

std::optional<std::string> QZAppsGrid::newsletterSubscribeEmail() {
    return gridString(gridDocument(), "subscriptionEmail");
}

std::optional<std::string> QZAppsGrid::pushNotificationsURL() {
    return gridString(gridDocument(), "pnp");
}

std::optional<std::string> QZAppsGrid::reportingUrl() {
    return gridString(gridDocument(), "reportingUrl");
}

std::optional<std::string> QZAppsGrid::reportingId() {
    return gridString(gridDocument(), "reportingId");
}
