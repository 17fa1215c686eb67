// QZAppsGrid: the shared object, its creation and the files of the cached document.

#include "marketing/grid/QZAppsGrid.h"

#include "marketing/MarketingConstants.h"
#include "marketing/grid/QZAppsGridInstalls.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/QZExtractZip.h"
#include "marketing/news/QZNews.h"
#include "marketing/detail/MarketingState.h"

#include "shell/foundation/QZFileLib.h"
#include "shell/foundation/QZUIDeviceHardware.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"

#include <algorithm>
#include <cctype>

using platform::FileSystem;

namespace {

constexpr const char* kGridFileName = "Grid2.json";
constexpr const char* kGridZipFolder = "qzgc";
constexpr const char* kVersionFileName = "bversion.txt";

} // namespace

QZAppsGrid::QZAppsGrid() {
    loadUsageTimeData();
    // Sampled once, before any load: a later saveGridData creates the file, and cachedGridExists
    // would then be true even for a process that started without a cache.
    didStartWithCachedGrid_ = cachedGridExists();
    QZUtils::migrateToCachesAndFlagDoNotBackup(kImageCacheFolder);
}

QZAppsGrid::~QZAppsGrid() {
    // An unzip may still be running on its worker, so each one is told to cancel before the map
    // gives up its references.
    for (auto& [id, zip] : zips_)
        zip->setCancelAndLock(true);
}

std::shared_ptr<QZAppsGrid> QZAppsGrid::sharedAppsGrid() {
    auto& grid = marketing::detail::marketingState().sharedAppsGrid;
    // The first call fixes the type: without an earlier setSharedAppsGrid this makes a plain
    // QZAppsGrid, and whoever already holds that object keeps it when a subclass is installed
    // later.
    if (!grid)
        grid = std::make_shared<QZAppsGrid>();
    return grid;
}

// Looks without creating, unlike sharedAppsGrid.
bool QZAppsGrid::hasSharedAppsGrid() {
    return marketing::detail::marketingState().sharedAppsGrid != nullptr;
}

void QZAppsGrid::setSharedAppsGrid(std::shared_ptr<QZAppsGrid> grid) {
    marketing::detail::marketingState().sharedAppsGrid = std::move(grid);
}

std::string QZAppsGrid::dataFilePath() {
    return platform::Sandbox::documentsPath() + "/" + kGridFileName;
}

void QZAppsGrid::invalidateLastCheckDate() {
    // Only the file's date is changed, so the cached document can still be loaded until a fresh
    // one replaces it.
    QZFileLib::setOldFileDate(dataFilePath());
}

void QZAppsGrid::pushForceGridNewsRefresh() {
    invalidateLastCheckDate();
    QZNews::invalidateLastCheckDate();
}

void QZAppsGrid::deleteGridFile() {
    FileSystem::removeItem(dataFilePath());
}

void QZAppsGrid::cleanAppIfAppVersionChanged() {
    const std::string path = QZUtils::documentsPath(kVersionFileName);
    const std::string current = QZAppsGridItem::getAppVersion();
    if (FileSystem::readText(path) == current)
        return;
    // The grid file is deleted right after this, so the lasting effect of the call is on the news.
    pushForceGridNewsRefresh();
    deleteGridFile();
    // Written last: if the process ends before this point, the next launch still sees the old
    // version and repeats the steps, which does no harm.
    FileSystem::writeTextAtomically(path, current);
}

bool QZAppsGrid::isIPad() {
    std::string model = QZUIDeviceHardware::platform();
    // The character is taken as unsigned because std::tolower is undefined for negative values. A
    // model such as "iPad4,1" becomes "ipad4,1" and matches.
    std::transform(model.begin(), model.end(), model.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return model.find("ipad") != std::string::npos;
}

std::string QZAppsGrid::getFileLastUpdatedTime(const std::string& path) {
    const auto date = FileSystem::modificationDate(path);
    // The format rounds to whole seconds: 1000.6 gives "1001".
    return date ? platform::format("%.0f", *date) : "0";
}

std::string QZAppsGrid::getGridLastTimeUpdatedStr() {
    return getFileLastUpdatedTime(dataFilePath());
}

bool QZAppsGrid::cachedGridExists() const {
    return FileSystem::exists(dataFilePath());
}

std::string QZAppsGrid::getGridZIPDir() {
    return QZUtils::cachesPath(kGridZipFolder);
}

std::string QZAppsGrid::getGridZIPDir(int requestId) {
    return getGridZIPDir() + "/" + std::to_string(requestId);
}

// For request 3 the archive is "qzgc/3/grid.zip" in the caches folder, and its extracted entry
// "qzgc/3/grid" stands beside it.
std::string QZAppsGrid::getGridZIPPath(int requestId) {
    return getGridZIPDir(requestId) + "/grid.zip";
}

std::string QZAppsGrid::getGridExtractedZIPPath(int requestId) {
    return getGridZIPDir(requestId) + "/grid";
}

bool QZAppsGrid::updateAppsGridFromFile() {
    auto bytes = FileSystem::readFile(dataFilePath());
    if (!bytes)
        return false;
    // Observers may take the bytes away, which makes the cached file be ignored.
    auto info = std::make_shared<QZAppsGridData>(platform::Dictionary{{kGridDataKey, *bytes}});
    // The observers share this info object, and its values are read again straight after the post,
    // so a change counts only if it is made during the notification.
    platform::NotificationCenter::defaultCenter().post(kGridWillBeLoadedNotification, info);
    const platform::Value* kept = info->values.find(kGridDataKey);
    if (!kept || !kept->data()) {
        // Refused counts as read: no value asked for later parses the file behind the observer's back.
        documentParsed_ = true;
        return false;
    }
    const std::string text(kept->data()->begin(), kept->data()->end());
    // Unlike a refusal by an observer, a missing or empty file leaves documentParsed_ alone, so a
    // value asked for later may try the file again.
    if (text.empty())
        return false;
    updateAppsGridWithJSONStr(text, true);
    // True means that the text was handed to the parser; whether it was a JSON object is not
    // passed on.
    return true;
}

bool QZAppsGrid::saveGridData(const platform::Data& data) {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto info = std::make_shared<QZAppsGridData>(platform::Dictionary{{kGridDataKey, data}});
    center.post(kGridWillBeSavedNotification, info);
    // The parameter is written, not info->values, so an observer that edits the dictionary does
    // not alter the file. On failure the "will be saved" notification has gone out with no "was
    // saved" to follow it.
    if (!FileSystem::writeFileAtomically(dataFilePath(), data))
        return false;
    // The same info object is posted again, so changes made by observers of the first notification
    // are visible here.
    center.post(kGridWasSavedNotification, info);
    return true;
}

// The scan runs before the post so that observers asking about installed apps get the state
// matching the items just loaded.
void QZAppsGrid::postGridHasBeenLoadedNotification() {
    // Reported exactly when the device differs from the backend's latest view.
    QZAppsGridInstalls::sharedInstalls()->updateInstalledAppsWithLocalGridApps(getGridItems(), true);
    platform::NotificationCenter::defaultCenter().post(kQZGridHasBeenLoadedNotification);
}
