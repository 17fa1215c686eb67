#pragma once

// RiduZoviRido: this application's grid, the one entry through which every subsystem reads grid
// values. The shared object is installed as the marketing library's shared grid on first use, so
// QZAppsGrid::sharedAppsGrid() answers it from then on. Main thread only.
//
//   const int seconds = RiduZoviRido::sharedRiduZoviRido()->fullScreenAdsTimespan();

#include "marketing/QZAppsGrid.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RiduZoviRido : public QZAppsGrid {
public:
    static constexpr const char* kPhoneGridPath = "rest/parlane/v2/iPhone/";
    static constexpr const char* kTabletGridPath = "rest/parlane/v2/iPad/";

    // The shared grid: made (and installed) when the shared grid is not a RiduZoviRido yet, for
    // the tablet family when the idiom is pad or the model names a tablet.
    static std::shared_ptr<RiduZoviRido> sharedRiduZoviRido();
    // The creation steps: the endpoint of the device family and the refresh intervals.
    void setUpForApplication();
    // "true" or "false".
    static std::string makeBooleanString(bool value) { return value ? "true" : "false"; }

    // The display family the grid is asked for: "1024" on a tablet, "960" on a retina phone,
    // "480" on other phones.
    static std::string getDisplayResolutionStr();

    std::string className() const override { return "RiduZoviRido"; }

    // "checkReward" ("true" in any case): the server is asked for rewards.
    bool shouldCheckForRewardsOnServer();
    // "iosVideoShare": the video share destinations by flow id, in the order to offer them.
    std::optional<std::vector<std::string>> shareVideoPriorityList();
};
