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

    // The display family the grid is asked for: "1024" on a tablet, "960" on a retina phone,
    // "480" on other phones.
    static std::string getDisplayResolutionStr();
    // The next grid request reports that a rewarded push message opened the app.
    bool sendRewardedPushParam() const { return sendRewardedPushParam_; }
    void setSendRewardedPushParam(bool send) { sendRewardedPushParam_ = send; }

    std::string className() const override { return "RiduZoviRido"; }

    // "checkReward" ("true" in any case): the server is asked for rewards.
    bool shouldCheckForRewardsOnServer();
    // "iosVideoShare": the video share destinations by flow id, in the order to offer them.
    std::optional<std::vector<std::string>> shareVideoPriorityList();

private:
    bool sendRewardedPushParam_ = false;
};
