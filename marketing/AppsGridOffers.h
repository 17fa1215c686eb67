#pragma once

// AppsGridOffers: the maker's apps found installed on the device and the pending two-for-one
// install offers (app id -> reward pack id), kept in Documents/"GridApps.json" (an XML property
// list {"ias": app ids, "iap": offers, "loai": last offered app per price}). So far it loads and
// saves the file and carries the change mark the application delegate's settings save reads.
// Main thread only.

#include "marketing/QZAppsGridInstalls.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AppsGridOffers : public QZAppsGridInstalls {
public:
    // Made on first use (reading the file); kept in the marketing state.
    static std::shared_ptr<AppsGridOffers> sharedOffers();
    static std::string dataFilePath();

    AppsGridOffers();

    std::string className() const override { return "AppsGridOffers"; }

    // Adds what the file holds; a missing or unreadable file changes nothing, keys of the wrong
    // type are ignored one by one.
    void loadInstalledApps();
    // Writes the file atomically and clears the change mark (kept when the write fails).
    void saveInstalledApps();

    // Raised only by callers; cleared by every successful save.
    bool didChange() const { return didChange_; }
    void setDidChange(bool changed) { didChange_ = changed; }

    // Always holds this application's own id first.
    const std::vector<std::string>& getInstalledAppsArray() const { return installedApps_; }
    const std::map<std::string, std::string>& pendingRewards() const { return pendingRewards_; }
    // The pending offers whose app is now installed (app id -> pack id), taken out of the
    // pending list (which marks a change).
    std::map<std::string, std::string> takeCompletedOffers();

private:
    void addInstalledApp(const std::string& appId);

    std::vector<std::string> installedApps_;
    std::map<std::string, std::string> pendingRewards_;
    platform::Dictionary lastShownOfferAppIdForPrice_;
    bool didChange_ = false;
};
