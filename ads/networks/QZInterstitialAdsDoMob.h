#pragma once

// QZInterstitialAdsDoMob: the Domob interstitial provider ("domob_interstitial_id" and
// "domob_interstitial_pos_id"): the Domob interstitial is shown over a transparent presenting
// controller of the provider's own (a QZBaseViewController), which the parent presents without
// animation and which is dismissed without animation 0.05 s after the interstitial closed. A new
// provider per load sequence. Main thread.

#include "ads/interstitial/QZInterstitialAdsNetworkProvider.h"

#include <memory>
#include <string>

namespace platform {
class ViewController;
}

class QZInterstitialAdsDoMob final : public QZInterstitialAdsNetworkProvider {
public:
    bool requestNewAd() override;
    bool isAdReady() override;
    bool displayAd() override;
    // The provider's own presenting controller (nothing before the first load and after a close).
    const std::shared_ptr<platform::ViewController>& presenter() const { return presenter_; }

    std::string className() const override { return "QZInterstitialAdsDoMob"; }

protected:
    void interstitialClosed() override;

private:
    std::shared_ptr<platform::ViewController> presenter_;
};
