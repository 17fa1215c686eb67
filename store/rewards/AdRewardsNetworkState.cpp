/*
 * Keeps the single run-wide record that the rewarded-video adapters share, and returns its fields
 * to their starting values.
 */
#include "store/rewards/AdRewardsNetworkState.h"

#include "store/rewards/QZAdRewardsSponsorPay.h"

#include "platform/foundation/threads/RunLoop.h"

AdRewardsNetworkState& AdRewardsNetworkState::shared() {
    static auto* state = new AdRewardsNetworkState();
    return *state;
}

void AdRewardsNetworkState::resetForTesting() {
    auto& state = shared();
    state.supersonicCampaignsAvailable = false;
    state.supersonicInitRequested = false;
    state.supersonicFinishedCampaigns = 0;
    state.vungleStarted = false;
    // SponsorPay's delayed performs are cancelled while the pointer is still set, because the
    // cancel needs the adapter as its target.
    if (state.sponsorPay)
        platform::RunLoop::main().cancelPreviousPerformRequests(state.sponsorPay);
    state.sponsorPay.reset();
    state.sponsorPayStarted = false;
    state.hyprMXInitialised = false;
}
