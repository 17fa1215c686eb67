#pragma once

// The program's per-run state (see app/AppState.h). Main thread only.

namespace app::detail {

struct AppState {
    // The application delegate's once-per-run steps: the ad start, the rewarded-video
    // controller's delegate and first load, the interstitial controller's first load.
    bool adsStarted = false;
    bool adRewardsDelegateSet = false;
    bool interstitialLoadingStarted = false;
};

AppState& appState();

} // namespace app::detail
