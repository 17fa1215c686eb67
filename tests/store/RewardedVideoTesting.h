#pragma once

// A rewarded video ready for a screen under test: the Vungle network scripted to fill on the
// networks' simulator, loaded through the rewarded-video controller's real waterfall, the clock
// run until it is ready.

#include "store/rewards/QZAdRewardsController.h"

#include "platform/ads/AdSimulator.h"
#include "platform/ads/VungleLibrary.h"
#include "platform/foundation/threads/RunLoop.h"

namespace store_testing {

inline void readyVungleVideo(platform::AdSimulator& ads) {
    ads.setDefaultOutcome(platform::VungleLibrary::kNetwork, platform::AdOutcome::fill(0.5));
    auto rewards = QZAdRewardsController::sharedController();
    rewards->setAdProviders({"VungleClips"});
    rewards->loadNewRewardedAd();
    platform::RunLoop::main().runFor(1.0);
}

} // namespace store_testing
