#pragma once

// QZAdRewardsSupersonicAds: the rewarded-video adapter of Supersonic's publisher (phones only: the
// network has no key for tablets). The network is initialised once per run; a video is ready when
// the initialisation found at least one campaign paying at least one credit, and every later
// adapter of the run is ready 0.01 s after its load without a new initialisation, until an error
// or the report that no more offers remain. The shown video's campaign pays its credits; the
// window's close is the dismissal. Main thread; the publisher's callbacks may come on another
// thread and touch only the run's atomic values before they report. The publisher holds its
// delegate weakly, so a released adapter is no longer told anything.

#include "store/rewards/QZAdRewardsProviderBase.h"

#include "platform/ads/SupersonicPublisher.h"

#include <string>

class QZAdRewardsSupersonicAds : public QZAdRewardsProviderBase, public platform::SupersonicPublisherDelegate {
public:
    static constexpr const char* kProviderId = "SupersonicAds";
    static constexpr double kReadyDelay = 0.01;

    std::string className() const override { return "QZAdRewardsSupersonicAds"; }

    bool loadAd() override;
    bool displayAd() override;
    // The credits of the campaign the next video plays when above 0, else the default.
    int getAmountRewarded() const override;

    // The value's integer when it is a number or a numeric text, else 0.
    static int getIntForKey(const std::string& key, const platform::Dictionary& dict);

    // SupersonicPublisherDelegate
    void supersonicInitSucceeded(const platform::Dictionary& campaignInfo) override;
    void supersonicInitFailed(const std::string& error) override;
    void supersonicNoMoreOffers() override;
    void supersonicWindowWillOpen() override {}
    void supersonicWindowDidClose() override;
    void supersonicAdFinished(const platform::Dictionary& info) override;

private:
    std::weak_ptr<platform::SupersonicPublisherDelegate> weakSelf();
};
