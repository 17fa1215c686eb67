#pragma once

// AdRewardsNetworkState: what the rewarded-video adapters keep for the whole run, as class-level
// values outliving each waterfall's adapters: Supersonic's campaigns-available, initialisation-
// requested and finished-campaigns, Vungle's library-started, SponsorPay's shared adapter and
// network-started, HyprMX's network-initialised. Main thread, except the values a network callback
// may touch on its own thread, which are atomic. Reset with StoreGlobals::resetForTesting.

#include <atomic>
#include <memory>

class QZAdRewardsSponsorPay;

class AdRewardsNetworkState {
public:
    static AdRewardsNetworkState& shared();
    static void resetForTesting();

    std::atomic<bool> supersonicCampaignsAvailable{false};
    bool supersonicInitRequested = false;
    std::atomic<int> supersonicFinishedCampaigns{0};
    bool vungleStarted = false;
    std::shared_ptr<QZAdRewardsSponsorPay> sponsorPay;
    bool sponsorPayStarted = false;
    bool hyprMXInitialised = false;
};
