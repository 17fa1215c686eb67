/*
 * Keeps the list of installed app ids in step between the device, the backend and a property list
 * file. Both kinds of update build a new list that starts with this application, compare it with
 * the current one as a set, and stop when nothing changed. A list from the device is sent to the
 * backend and written to disk from the reply's callback, while a list from the backend is written
 * directly. Objects must be made through create, because the constructor alone does not read the
 * file.
 */
#include "marketing/grid/QZAppsGridInstalls.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZFileLib.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZURLUtils.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"

#include <algorithm>
#include <set>

namespace {

// Joins with commas: {"a", "b"} gives "a,b". The separator depends on the text so far, so an empty
// first part adds no comma.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ",") + part;
    return text;
}

} // namespace

// Goes through create so that the saved state is loaded. hasSharedInstalls asks the same question
// without making an object.
std::shared_ptr<QZAppsGridInstalls> QZAppsGridInstalls::sharedInstalls() {
    auto& shared = marketing::detail::marketingState().sharedInstalls;
    if (!shared)
        shared = create();
    return shared;
}

bool QZAppsGridInstalls::hasSharedInstalls() {
    return marketing::detail::marketingState().sharedInstalls != nullptr;
}

// A later call replaces the current object. After a null, the next sharedInstalls makes a new one
// and reads the file again.
void QZAppsGridInstalls::setSharedInstalls(std::shared_ptr<QZAppsGridInstalls> installs) {
    marketing::detail::marketingState().sharedInstalls = std::move(installs);
}

std::string QZAppsGridInstalls::dataFilePath() {
    return platform::Sandbox::documentsPath() + "/" + kFileName;
}

QZAppsGridInstalls::QZAppsGridInstalls() : thisAppUrlScheme_(QZAppsGridItem::getAppURLScheme().value_or("")) {
    installedApps_ = freshSet();
}

// A vector with a linear search is used instead of a set because the order of finding must be
// kept.
void QZAppsGridInstalls::addApp(std::vector<std::string>& apps, const std::string& appId) {
    if (std::find(apps.begin(), apps.end(), appId) == apps.end())
        apps.push_back(appId);
}

// Order and repeats do not count: {"a", "b"} equals {"b", "a"}. A scan that finds the apps in
// another order is therefore no change.
bool QZAppsGridInstalls::sameApps(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::set<std::string>(a.begin(), a.end()) == std::set<std::string>(b.begin(), b.end());
}

// The three keys are treated differently: the ids in "ias" are added to those already held, while
// "iap" and "loai" replace what is in memory. A key that is absent or of the wrong type leaves its
// field untouched.
void QZAppsGridInstalls::loadInstalledApps() {
    const std::string path = dataFilePath();
    if (!platform::FileSystem::exists(path))
        return;
    const auto file = platform::PropertyList::readFile(path);
    // The pointer leads into file, which must stay in scope while fields is used. A file that
    // parses but has no dictionary at its root is also set aside below.
    const auto* fields = file ? file->dictionary() : nullptr;
    if (!fields) {
        // What it held cannot be read back, but a save must not destroy it either.
        QZFileLib::setAsideUnreadableFile(path, "installed apps");
        return;
    }
    if (const auto* apps = fields->get("ias").array())
        for (const auto& app : *apps)
            if (app.isString())
                addApp(installedApps_, *app.string());
    if (const auto* offers = fields->get("iap").dictionary()) {
        pendingRewards_.clear();
        for (const auto& [appId, rewardId] : *offers)
            if (rewardId.isString())
                pendingRewards_[appId] = *rewardId.string();
    }
    if (const auto* shown = fields->get("loai").dictionary())
        lastShownOfferAppIdForPrice_ = *shown;
}

// The file is replaced as a whole, so all three parts must be written each time; one left out
// would be lost from disk.
void QZAppsGridInstalls::saveInstalledApps() {
    platform::Array apps;
    for (const auto& app : installedApps_)
        apps.push_back(app);
    platform::Dictionary offers;
    for (const auto& [appId, rewardId] : pendingRewards_)
        offers.set(appId, rewardId);
    platform::Dictionary file;
    file.set("ias", std::move(apps));
    file.set("iap", std::move(offers));
    file.set("loai", lastShownOfferAppIdForPrice_);
    // A failed write keeps the change mark, so the next settings save tries again.
    if (!platform::PropertyList::writeFile(dataFilePath(), platform::Value(std::move(file)),
                                           platform::PropertyList::Format::Xml)) {
        platform::Log::warning("installed apps not saved to " + dataFilePath());
        return;
    }
    didChange_ = false;
}

void QZAppsGridInstalls::updateInstalledAppsWithLocalGridApps(const std::vector<std::shared_ptr<QZAppsGridItem>>& items,
                                                              bool doServerUpdate) {
    // Starting from the fresh set keeps this application in the list even when no item stands for
    // it.
    auto scanned = freshSet();
    for (const auto& item : items)
        if (item && item->isAppInstalled())
            addApp(scanned, item->appId());
    if (sameApps(scanned, installedApps_))
        return;
    // Memory changes now, the file only once the backend has accepted the report. After a failed
    // report the file still holds the old list, so a scan in the next run can find the difference
    // again. Without doServerUpdate nothing is reported or saved here.
    installedApps_ = std::move(scanned);
    if (doServerUpdate)
        updateServerInstalledApps();
}

void QZAppsGridInstalls::updateInstalledAppsWithLocalGridApps() {
    updateInstalledAppsWithLocalGridApps(QZAppsGrid::sharedAppsGrid()->getGridItems(), true);
}

// Replaces the list rather than merging: an app only the device knows of drops out, so the next
// local scan differs and reports it. No report is sent from here, since the backend already holds
// this view.
void QZAppsGridInstalls::updateInstalledAppsWithServerGridApps(const std::vector<std::shared_ptr<QZAppsGridItem>>& items) {
    auto reported = freshSet();
    for (const auto& item : items)
        if (item && item->wasAppInstalledOnDevice())
            addApp(reported, item->appId());
    if (sameApps(reported, installedApps_))
        return;
    installedApps_ = std::move(reported);
    saveInstalledApps();
}

void QZAppsGridInstalls::updateServerInstalledApps() {
    const auto ids = getInstalledAppsArray();
    if (ids.empty())
        return;
    // Built once, because the signature and the body must carry the same text in the same order.
    const std::string list = joined(ids);
    auto params = QZAppsGrid::sharedAppsGrid()->genericUrlParameters();
    const auto* uid = params.find("uid");
    // The hash covers the uid, the list and the salt, in that order; a missing uid counts as empty
    // text. The uid pointer leads into params, so it is read before set adds to them.
    params.set("sig", QZURLUtils::sha1StringWithString((uid ? uid->asString() : std::string()) + list + kReportSalt));
    const std::string address = "http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) + kReportPath;
    auto request = QZAsyncHttpRequest::create(QZURLUtils::urlStringWithParameters(address, params), "POST", true);
    request->setTimeoutInterval(kReportTimeout);
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<QZAppsGridInstalls>()](QZAsyncHttpRequest& done) {
        if (auto self = weak.lock())
            self->updateServerInstalledAppsCallback(done);
    });
    // The parameters and the signature travel in the address, only the list in the body, for
    // example "ia=qza,qzb".
    request->sendRequestWithBody("ia=" + list);
}

void QZAppsGridInstalls::updateServerInstalledAppsCallback(QZAsyncHttpRequest& request) {
    // A failed report is dropped: the next differing scan reports again.
    if (request.isHTTPSuccess())
        saveInstalledApps();
}
