#pragma once

// QZAppsGridInstalls: the tracker of the maker's apps installed on the device. Scanning the
// device for them is not built yet: the scans do nothing, and the installed list (kept by the
// AppsGridOffers subclass, the application's shared installs object) holds this application's own
// id first. Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

class AppsGridOffers;

class QZAppsGridInstalls : public platform::Object {
public:
    // The shared installs object (made on first use): the application's AppsGridOffers.
    static std::shared_ptr<AppsGridOffers> sharedInstalls();

    // The grid's item ids refresh the installed list; with doServerUpdate the list is reported.
    virtual void updateInstalledAppsWithLocalGridApps(const std::vector<std::string>& gridItemIds,
                                                      bool doServerUpdate) {
        (void)gridItemIds;
        (void)doServerUpdate;
    }
    // The items of a freshly fetched grid.
    virtual void updateInstalledAppsWithServerGridApps(const std::vector<std::string>& gridItemIds) {
        (void)gridItemIds;
    }

    std::string className() const override { return "QZAppsGridInstalls"; }
};
