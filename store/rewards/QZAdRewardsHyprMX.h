#pragma once

// QZAdRewardsHyprMX: the rewarded-video adapter of HyprMX's manager (it needs the system's JSON
// serializer and a reward amount above 0). The first load of the run defines the one reward (1.0 /
// amount dollars per toothpaste, at most 100000, "toothpastes") and initialises the network; each
// load adds a display request, and an offer for that request is a ready video paying the offer's
// reward quantity. A completed offer pays and is dismissed, a cancelled one is dismissed. Main
// thread; the request's answers move to the main thread first, the offer's reports go straight to
// the controller.

#include "store/rewards/QZAdRewardsProviderBase.h"

#include "platform/ads/HyprMXManager.h"

#include <memory>
#include <string>

class QZAdRewardsHyprMX : public QZAdRewardsProviderBase,
                          public platform::HyprMXRequestDelegate,
                          public platform::HyprMXOfferDelegate {
public:
    static constexpr const char* kProviderId = "HyprMX";
    static constexpr int kMaxRewardQuantity = 100000;

    ~QZAdRewardsHyprMX() override;
    std::string className() const override { return "QZAdRewardsHyprMX"; }

    bool loadAd() override;
    bool displayAd() override;
    // The held offer's reward quantity; 0 without an offer.
    int getAmountRewarded() const override;
    // Drops the display request and the offer held.
    void removeRequest();
    void logOffer(const platform::HyprMXOffer&) {}

    // HyprMXRequestDelegate
    void requestCanDisplayOffer(platform::HyprMXDisplayRequest& request,
                                const std::shared_ptr<platform::HyprMXOffer>& offer) override;
    void requestCannotDisplay(platform::HyprMXDisplayRequest& request) override;
    void offerDidDisplay(platform::HyprMXOffer& offer) override { logOffer(offer); }
    // HyprMXOfferDelegate
    void offerCompleted(platform::HyprMXOffer& offer) override;
    void offerCancelled(platform::HyprMXOffer& offer) override;

    const std::shared_ptr<platform::HyprMXDisplayRequest>& mxRequest() const { return mxRequest_; }
    const std::shared_ptr<platform::HyprMXOffer>& mxOffer() const { return mxOffer_; }

private:
    std::shared_ptr<platform::HyprMXManager> manager_;
    std::shared_ptr<platform::HyprMXOffer> mxOffer_;
    std::shared_ptr<platform::HyprMXDisplayRequest> mxRequest_;
};
