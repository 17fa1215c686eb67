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
    // The shared grid: made (and installed) when the shared grid is not a RiduZoviRido yet.
    static std::shared_ptr<RiduZoviRido> sharedRiduZoviRido();
    // "true" or "false".
    static std::string makeBooleanString(bool value) { return value ? "true" : "false"; }

    std::string className() const override { return "RiduZoviRido"; }

    // "checkReward" ("true" in any case): the server is asked for rewards.
    bool shouldCheckForRewardsOnServer();
    // "iosVideoShare": the video share destinations by flow id, in the order to offer them.
    std::optional<std::vector<std::string>> shareVideoPriorityList();
};
