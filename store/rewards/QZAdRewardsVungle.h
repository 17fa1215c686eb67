#pragma once

// QZAdRewardsVungle: the rewarded-video adapter of the Vungle library, started once per run. A
// video is ready at once (0.01 s) when the library has an ad, else when its status report says
// okay with an ad; a network or disk error is a failure, and an okay without an ad keeps waiting
// (the controller's timeout ends the wait). Only a video played in full pays amountRewardedDefault;
// the dismissal follows the ad view, or the store view it opened. Main thread; the library's
// callbacks may come on another thread and touch only this adapter's atomic flags before they
// report. The library holds its delegate weakly, so a released adapter is no longer told anything.

#include "store/rewards/QZAdRewardsProviderBase.h"

#include "platform/ads/VungleLibrary.h"

#include <atomic>
#include <memory>
#include <string>

class QZAdRewardsVungle : public QZAdRewardsProviderBase, public platform::VungleLibraryDelegate {
public:
    static constexpr const char* kProviderId = "VungleClips";
    static constexpr double kReadyDelay = 0.01;
    // Portrait.
    static constexpr int kAdOrientation = 1;

    std::string className() const override { return "QZAdRewardsVungle"; }

    // Starts the library once per run.
    static void initVungle();
    bool loadAd() override;
    bool displayAd() override;
    // The library has an ad.
    bool isReady() const;

    // VungleLibraryDelegate
    void vungleStatusUpdate(int status) override;
    void vungleMoviePlayed(const PlayData& data) override;
    void vungleViewWillAppear() override {}
    void vungleViewDidDisappear(bool willShowProductView) override;
    void vungleAppStoreViewDidDisappear() override;

private:
    std::shared_ptr<platform::VungleLibrary> library_;
    std::atomic<bool> userReward_{false};
    std::atomic<bool> isLoading_{false};
};
