#pragma once

// QZAppsGridInstalls: the maker's apps installed on the device, as a set of app ids that always
// holds this application's own id. Kept in Documents/"GridApps.json" (in spite of its name an
// XML property list {"ias": the ids, "iap": pending two-for-one offers app id -> reward id,
// "loai": carried unchanged}), replaced atomically on every save.
//
// A local scan probes the device (can the app's URL be opened?); when the set changes it reports
// it to the maker's backend with a signed POST to "/rest/parlane/v2/report-ia/" and saves only
// when the report succeeded. The backend's view ("ia" = "1" on the grid's entries) replaces the
// set and is saved at once, so a report goes out exactly when the device differs from it.
//
// One shared object per run (the application installs an AppsGridOffers). Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QZAppsGridItem;
class QZAsyncHttpRequest;

class QZAppsGridInstalls : public platform::Object {
public:
    static constexpr const char* kFileName = "GridApps.json";
    static constexpr const char* kReportPath = "rest/parlane/v2/report-ia/";
    static constexpr const char* kReportSalt = "r8vn3jq5yxe";
    static constexpr double kReportTimeout = 60;

    // Made as a plain QZAppsGridInstalls on first use when none was installed.
    static std::shared_ptr<QZAppsGridInstalls> sharedInstalls();
    static bool hasSharedInstalls();
    static void setSharedInstalls(std::shared_ptr<QZAppsGridInstalls> installs);
    static std::string dataFilePath();

    // The fresh state ({this app}, no offers), then what the file holds. Call loadInstalledApps
    // through create so that a subclass is complete.
    QZAppsGridInstalls();
    template <class T = QZAppsGridInstalls> static std::shared_ptr<T> create() {
        auto made = std::make_shared<T>();
        made->loadInstalledApps();
        return made;
    }
    std::string className() const override { return "QZAppsGridInstalls"; }

    // Adds what the file holds; keys of the wrong type are ignored one by one. A file that cannot
    // be read as a property list is moved aside ("GridApps.json.bad") so that the next save does
    // not overwrite offers the user was promised.
    void loadInstalledApps();
    // Writes the file atomically and clears the change mark (kept when the write fails).
    void saveInstalledApps();

    // This application's id first, then the others in the order they were found.
    std::vector<std::string> getInstalledAppsArray() const { return installedApps_; }
    const std::map<std::string, std::string>& pendingRewards() const { return pendingRewards_; }

    // Local scan over the items; a changed set is reported when doServerUpdate (and kept unsaved).
    void updateInstalledAppsWithLocalGridApps(const std::vector<std::shared_ptr<QZAppsGridItem>>& items,
                                              bool doServerUpdate);
    // The same over every item of the shared grid, with the report.
    void updateInstalledAppsWithLocalGridApps();
    // The backend's view: the items whose entry had "ia" = "1"; a changed set is saved.
    void updateInstalledAppsWithServerGridApps(const std::vector<std::shared_ptr<QZAppsGridItem>>& items);
    // The signed report of the set; a success saves the file.
    void updateServerInstalledApps();
    void updateServerInstalledAppsCallback(QZAsyncHttpRequest& request);

    // Raised only by callers; cleared by every successful save.
    bool didChange() const { return didChange_; }
    void setDidChange(bool changed) { didChange_ = changed; }
    const platform::Dictionary& lastShownOfferAppIdForPrice() const { return lastShownOfferAppIdForPrice_; }
    void setLastShownOfferAppIdForPrice(platform::Dictionary shown) { lastShownOfferAppIdForPrice_ = std::move(shown); }

protected:
    std::vector<std::string> freshSet() const { return {thisAppUrlScheme_}; }
    // Adds an id not in the list yet.
    static void addApp(std::vector<std::string>& apps, const std::string& appId);
    // The two lists hold the same ids, in any order.
    static bool sameApps(const std::vector<std::string>& a, const std::vector<std::string>& b);

    // A set kept in the order its members were found (this application first).
    std::vector<std::string> installedApps_;
    std::map<std::string, std::string> pendingRewards_;
    platform::Dictionary lastShownOfferAppIdForPrice_;
    std::string thisAppUrlScheme_;
    bool didChange_ = false;
};
