#pragma once

// QZAdRewardsProviderBase: one rewarded-video network as the controller sees it: its id (the
// id of its reward pack; none for a provider that has no pack), the reward it pays by default
// and its delegate (not retained). The network adapters grow it. Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class QZAdRewardsProviderBase : public platform::Object {
public:
    QZAdRewardsProviderBase() = default;
    explicit QZAdRewardsProviderBase(std::optional<std::string> providerId, int amountRewardedDefault = 0)
        : providerId_(std::move(providerId)), amountRewardedDefault_(amountRewardedDefault) {}

    std::string className() const override { return "QZAdRewardsProviderBase"; }

    const std::optional<std::string>& providerId() const { return providerId_; }
    void setProviderId(std::optional<std::string> id) { providerId_ = std::move(id); }
    int amountRewardedDefault() const { return amountRewardedDefault_; }
    void setAmountRewardedDefault(int amount) { amountRewardedDefault_ = amount; }
    std::shared_ptr<platform::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }

private:
    std::optional<std::string> providerId_;
    int amountRewardedDefault_ = 0;
    std::weak_ptr<platform::Object> delegate_;
};
