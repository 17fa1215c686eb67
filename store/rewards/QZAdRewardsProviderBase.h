#pragma once

// QZAdRewardsProviderBase: one rewarded-video network as the controller sees it: its id (the id of
// its reward pack; none for a provider that has no pack), the toothpaste one video pays by default
// and its delegate (the controller, not retained). The base loads and shows nothing; each network's
// adapter overrides what it does. Main thread, except the report helpers, which any thread may call
// (the controller moves reports to the main run loop); an adapter whose network callback changes
// the adapter's own state moves that callback to the main thread first (onMainThread).

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {
class ViewController;
}

class QZAdRewardsDelegate;

class QZAdRewardsProviderBase : public platform::Object {
public:
    QZAdRewardsProviderBase() = default;
    explicit QZAdRewardsProviderBase(std::optional<std::string> providerId, int amountRewardedDefault = 0)
        : providerId_(std::move(providerId)), amountRewardedDefault_(amountRewardedDefault) {}

    std::string className() const override { return "QZAdRewardsProviderBase"; }

    // A provider of the adapter's class reporting to the delegate.
    template <typename T> static std::shared_ptr<T> initWithRewardsDelegate(std::weak_ptr<QZAdRewardsDelegate> delegate) {
        auto provider = std::make_shared<T>();
        provider->setDelegate(std::move(delegate));
        return provider;
    }

    // Loading started and a ready or failed report will follow; false: this network cannot load now.
    virtual bool loadAd() { return false; }
    // The video is being shown.
    virtual bool displayAd() { return false; }
    // What the ready video will pay.
    virtual int getAmountRewarded() const { return amountRewardedDefault(); }
    virtual std::string getAmountRewardedStringForAmount(int amount) const;
    // From the pack table's reward for the provider id: above 0 taken, -1 (the server decides) as 1,
    // anything else leaves the amount as it is; nothing without an id.
    virtual void updateAmountRewardedDefaultFromPack();

    const std::optional<std::string>& providerId() const { return providerId_; }
    void setProviderId(std::optional<std::string> id) { providerId_ = std::move(id); }
    int amountRewardedDefault() const { return amountRewardedDefault_; }
    void setAmountRewardedDefault(int amount) { amountRewardedDefault_ = amount; }
    std::shared_ptr<QZAdRewardsDelegate> delegate() const;
    void setDelegate(std::weak_ptr<QZAdRewardsDelegate> delegate);

protected:
    // Thread-safe reports to the delegate.
    void reportReady();
    void reportFailed();
    void reportReward(int amount);
    void reportDismissed();
    // The delegate's report of ready on the main run loop after the delay, keeping this provider.
    void reportReadyAfter(double seconds);
    // The controller the delegate says the network presents over.
    std::shared_ptr<platform::ViewController> parentController() const;
    // Runs fn now on the main thread, else posts it there keeping this provider alive.
    void onMainThread(std::function<void()> fn);
    // The user id given to the networks: the short installation id.
    static std::string userId();

private:
    std::optional<std::string> providerId_;
    int amountRewardedDefault_ = 0;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<QZAdRewardsDelegate> delegate_;
};
