#pragma once

// QZAdRewardsDelegate: what a rewarded-video network adapter reports to the controller, each
// report naming the adapter. Every method is required. Reports may come on any thread; the
// controller moves them to the main run loop before it touches its state.

#include <memory>

namespace platform {
class ViewController;
}

class QZAdRewardsProviderBase;

class QZAdRewardsDelegate {
public:
    virtual ~QZAdRewardsDelegate() = default;
    // A video is loaded and can be shown.
    virtual void adRewardsAdReady(QZAdRewardsProviderBase& provider) = 0;
    // No video from this network now.
    virtual void adRewardsAdFailedToLoad(QZAdRewardsProviderBase& provider) = 0;
    // The user earned the amount.
    virtual void adRewardsAdRewardComplete(QZAdRewardsProviderBase& provider, int amount) = 0;
    // The network's screens are closed.
    virtual void adRewardsAdDissmised(QZAdRewardsProviderBase& provider) = 0;
    // The controller the networks present over.
    virtual std::shared_ptr<platform::ViewController> fullScreenAdControllerParent() = 0;
};
