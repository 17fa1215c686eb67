#pragma once

// QZAdRewardsController: the rewarded-video controller, over the outside ad networks (platform
// AdService, rewarded videos of the placement "rewarded"). It posts "qzadrewards_state_change"
// when its ready state changes and "qzadrewards_ad_dismissed" when a shown video is closed, on the
// default notification centre with itself as the object. Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAdRewardsController : public platform::Object {
public:
    static constexpr const char* kAdDismissedNotification = "qzadrewards_ad_dismissed";
    static constexpr const char* kStateChangeNotification = "qzadrewards_state_change";
    static constexpr const char* kPlacement = "rewarded";

    std::string className() const override { return "QZAdRewardsController"; }

    // Made on first use; kept in StoreGlobals.
    static std::shared_ptr<QZAdRewardsController> sharedController();

    // The pack id names a rewarded-video network ("SupersonicAds", "HyprMX", "SponsorPay",
    // "FlurryClips"), ignoring case.
    static bool isAdRewardsPack(const std::string& packId);

    // A rewarded video is loaded and can be shown.
    bool isAdReady() const;
    // A video is being loaded; none is ever loading here.
    bool isAdLoading() const { return adLoading_; }
    void setAdLoading(bool loading) { adLoading_ = loading; }
    // A new load sequence has started; never here.
    bool isLoadNewAdStartSeq() const { return false; }
    // The text of the reward a ready video gives; nothing here.
    std::optional<std::string> getAvailableAmountRewardedString() const { return availableAmountText_; }
    void setAvailableAmountRewardedString(std::optional<std::string> text) { availableAmountText_ = std::move(text); }
    // NO when no video is ready; else the parent becomes the full-screen parent and whether the
    // network showed the video is answered.
    bool displayLoadedAd(const std::shared_ptr<platform::Object>& parent);
    void loadNewRewardedAd() { ++loadRequestCount_; }
    void setAdProviders(std::vector<std::string> providerIds) { adProviders_ = std::move(providerIds); }
    // The reward receiver, not retained.
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }

    // The network's answers: the ready state changed ("qzadrewards_state_change"); the shown video
    // was closed (closes it on the network, "qzadrewards_ad_dismissed"; nothing when none is shown).
    void adStateChanged();
    void adDismissed();

    const std::vector<std::string>& adProviders() const { return adProviders_; }
    const std::weak_ptr<platform::Object>& delegate() const { return delegate_; }
    std::shared_ptr<platform::Object> fullScreenParent() const { return parent_.lock(); }
    bool isAdShown() const { return shown_; }
    int loadRequestCount() const { return loadRequestCount_; }
    int displayRequestCount() const { return displayRequestCount_; }

private:
    std::vector<std::string> adProviders_;
    std::weak_ptr<platform::Object> delegate_;
    std::weak_ptr<platform::Object> parent_;
    bool shown_ = false;
    bool adLoading_ = false;
    std::optional<std::string> availableAmountText_;
    int loadRequestCount_ = 0;
    int displayRequestCount_ = 0;
};
