#pragma once

// QZAppsGrid: the grid client of the marketing library. So far: the shared object, the seconds
// between grid fetches and the query of the server ping.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>

class QZAppsGrid : public platform::Object {
public:
    static constexpr double kDefaultRefreshInterval = 86400;

    // Made on first use; the application installs its own subclass with setSharedAppsGrid.
    static std::shared_ptr<QZAppsGrid> sharedAppsGrid();
    static void setSharedAppsGrid(std::shared_ptr<QZAppsGrid> grid);

    double appsGridRefreshInterval() const { return appsGridRefreshInterval_; }
    void setAppsGridRefreshInterval(double seconds) { appsGridRefreshInterval_ = seconds; }

    // {"appname": the app's URL scheme, "v": the bundle version, "dm": "1" in the news debug mode
    // else "0", "uid": the installation id}, all text.
    static platform::Dictionary genericProxyPingParams();

    std::string className() const override { return "QZAppsGrid"; }

private:
    double appsGridRefreshInterval_ = kDefaultRefreshInterval;
};
