#pragma once

// QZAdRewardsController: the rewarded-video controller. It holds at most one loaded video, found
// by a waterfall over the enabled networks in the grid's order: each adapter is asked to load in
// turn, given 20.0 s, until one reports a video ready; only the adapter asked last is listened to
// for ready and failed. A reward is handed to the delegate (the character status) whoever reports
// it; a closed video is announced ("qzadrewards_ad_dismissed", object: a boolean YES, meaning a
// new load follows) and the next waterfall starts 0.1 s later. Every state change is announced to
// the delegate and as "qzadrewards_state_change" with the controller as object.
//
// Main thread only; the adapters' reports that arrive on other threads are posted to the main run
// loop as the same call, never waited for.
//
//   auto rewards = QZAdRewardsController::sharedController();
//   rewards->setAdProviders({"SponsorPay", "VungleClips"});
//   rewards->setDelegate(status);
//   rewards->loadNewRewardedAd();
//   if (rewards->isAdReady()) rewards->displayLoadedAd(scene);

#include "store/rewards/QZAdRewardsDelegate.h"

#include "platform/core/Object.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

class QZAdRewardsProviderBase;

class QZAdRewardsController : public platform::Object, public QZAdRewardsDelegate {
public:
    static constexpr const char* kAdDismissedNotification = "qzadrewards_ad_dismissed";
    static constexpr const char* kStateChangeNotification = "qzadrewards_state_change";
    static constexpr double kLoadTimeout = 20.0;
    static constexpr double kNextWaterfallDelay = 0.1;

    std::string className() const override { return "QZAdRewardsController"; }

    // Made on first use; kept in StoreGlobals.
    static std::shared_ptr<QZAdRewardsController> sharedController();
    // The currency name given to the networks: "toothpastes".
    static std::string getCurrencyName();
    ~QZAdRewardsController() override;

    // The enabled provider ids, in priority order; then the check for a reward left pending by an
    // earlier run. Neither the queue nor a loaded video changes.
    void setAdProviders(std::vector<std::string> providerIds);
    // The pack id names a rewarded-video network ("SupersonicAds", "HyprMX", "SponsorPay",
    // "FlurryClips"), ignoring case.
    static bool isAdRewardsPack(const std::string& packId);
    const std::vector<std::string>& adProviders() const { return adProviders_; }
    // The AdRewardsControllerDelegate, not retained.
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }
    const std::weak_ptr<platform::Object>& delegate() const { return delegate_; }

    // Starts a new waterfall; nothing without providers.
    void loadNewRewardedAd();
    bool isAdReady() const { return isAdReady_; }
    // The current provider's load timeout is scheduled.
    bool isAdLoading() const { return loadingOverride_.value_or(isAdLoading_); }
    // A waterfall is being set up (only inside loadNewRewardedAd).
    bool isLoadNewAdStartSeq() const { return isLoadNewAdStartSeq_; }
    // False without a ready video; else the parent becomes the full-screen parent and the current
    // provider answers whether it shows its video.
    bool displayLoadedAd(const std::shared_ptr<platform::ViewController>& parent);
    // 0 without a ready video or provider; else what the current provider's video pays.
    int getAvailableAmountRewarded() const;
    // The current provider's text for that amount; nothing before any provider was current.
    std::optional<std::string> getAvailableAmountRewardedString() const;

    // A SponsorPay reward left pending is looked for when SponsorPay is enabled.
    bool checkForRewardIfOneIsPending();
    // Compared ignoring case; false for nothing.
    bool isAdProviderEnabled(const std::optional<std::string>& providerId) const;
    // The delegate first, then "qzadrewards_state_change".
    void notifyStateChange();

    // QZAdRewardsDelegate
    void adRewardsAdReady(QZAdRewardsProviderBase& provider) override;
    void adRewardsAdFailedToLoad(QZAdRewardsProviderBase& provider) override;
    void adRewardsAdRewardComplete(QZAdRewardsProviderBase& provider, int amount) override;
    void adRewardsAdDissmised(QZAdRewardsProviderBase& provider) override;
    std::shared_ptr<platform::ViewController> fullScreenAdControllerParent() override;

    const std::shared_ptr<QZAdRewardsProviderBase>& currentProvider() const { return currentProvider_; }
    const std::deque<std::shared_ptr<QZAdRewardsProviderBase>>& adProvidersQueue() const { return queue_; }
    const std::shared_ptr<QZAdRewardsProviderBase>& rewardsCheckObject() const { return rewardsCheckObject_; }
    // Calls of loadNewRewardedAd, for the launch's tests.
    int loadRequestCount() const { return loadRequestCount_; }

    // Screenshot tools and screen tests that need no network: a loading state and an amount text
    // that stand in for the providers' own; nothing: the providers' again.
    void setAdLoading(std::optional<bool> loading) { loadingOverride_ = loading; }
    void setAvailableAmountRewardedString(std::optional<std::string> text) { amountTextOverride_ = std::move(text); }

    // Diagnostics for tools: each waterfall step as (event, provider id): "loading", "refused",
    // "ready", "failed", "timeout", "ignored ready", "ignored failure", "no provider" (a waterfall
    // that found none to ask), "exhausted", "shown".
    using EventObserver = std::function<void(const std::string& event, const std::string& provider)>;
    void setEventObserver(EventObserver observer) { observer_ = std::move(observer); }

private:
    std::shared_ptr<QZAdRewardsProviderBase> makeProvider(const std::string& providerId);
    void loadNextAdProviderInQueue();
    void scheduleAdLoadTimeout();
    void cancelAdLoadTimeout();
    void adProviderLoadAdTimeout();
    void failedToLoad(QZAdRewardsProviderBase& provider, const char* event);
    std::shared_ptr<QZAdRewardsController> self();
    // Posts the call to the main run loop when made on another thread; true when it did.
    bool postedToMainThread(QZAdRewardsProviderBase& provider, std::function<void(QZAdRewardsController&)> call);
    void note(const std::string& event, const QZAdRewardsProviderBase* provider);

    std::vector<std::string> adProviders_;
    std::deque<std::shared_ptr<QZAdRewardsProviderBase>> queue_;
    std::shared_ptr<QZAdRewardsProviderBase> currentProvider_;
    bool isAdReady_ = false;
    bool isAdLoading_ = false;
    bool isLoadNewAdStartSeq_ = false;
    // Providers asked in the waterfall under way.
    int askedInWaterfall_ = 0;
    std::weak_ptr<platform::ViewController> fullScreenAdViewControllerParent_;
    std::weak_ptr<platform::Object> delegate_;
    std::shared_ptr<QZAdRewardsProviderBase> rewardsCheckObject_;
    int loadRequestCount_ = 0;
    std::optional<bool> loadingOverride_;
    std::optional<std::string> amountTextOverride_;
    EventObserver observer_;
};
