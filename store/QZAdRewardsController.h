#pragma once

// QZAdRewardsController: the rewarded-video controller. Until the video providers are built it
// has no video to show (isAdReady is NO) and records what it is asked.

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

class QZAdRewardsController : public platform::Object {
public:
    std::string className() const override { return "QZAdRewardsController"; }

    // Made on first use; kept in StoreGlobals.
    static std::shared_ptr<QZAdRewardsController> sharedController();

    bool isAdReady() const { return false; }
    // False: no video is ready.
    bool displayLoadedAd(const std::shared_ptr<platform::Object>& parent);
    void loadNewRewardedAd() { ++loadRequestCount_; }
    void setAdProviders(std::vector<std::string> providerIds) { adProviders_ = std::move(providerIds); }
    // The reward receiver, not retained.
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }

    const std::vector<std::string>& adProviders() const { return adProviders_; }
    const std::weak_ptr<platform::Object>& delegate() const { return delegate_; }
    int loadRequestCount() const { return loadRequestCount_; }
    int displayRequestCount() const { return displayRequestCount_; }

private:
    std::vector<std::string> adProviders_;
    std::weak_ptr<platform::Object> delegate_;
    int loadRequestCount_ = 0;
    int displayRequestCount_ = 0;
};
