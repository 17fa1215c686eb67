#pragma once

// AdRewardsControllerDelegate: what the rewarded-video controller tells its delegate (the
// character status). Each message is optional: the base answers false ("not implemented"), an
// implementer true. Main thread.

class QZAdRewardsProviderBase;

class AdRewardsControllerDelegate {
public:
    virtual ~AdRewardsControllerDelegate() = default;
    // A video of the provider paid the amount.
    virtual bool adRewardsAdRewardComplete(int amount, const QZAdRewardsProviderBase& provider) {
        (void)amount;
        (void)provider;
        return false;
    }
    // A shown video was closed.
    virtual bool adRewardsAdDissmised(bool dismissed) {
        (void)dismissed;
        return false;
    }
    virtual bool adRewardsStateChanged() { return false; }
};
