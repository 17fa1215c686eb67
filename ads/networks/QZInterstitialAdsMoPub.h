#pragma once

// QZInterstitialAdsMoPub: the MoPub interstitial provider ("mopub_interstitial_id"): MoPub's
// shared interstitial controller of the ad unit, given the ad requests' keyword text. Once the
// interstitial disappeared the controller leaves MoPub's list of shared controllers and is dropped
// 0.2 s later, with the dismissal report. A new provider per load sequence. Main thread.

#include "ads/interstitial/QZInterstitialAdsNetworkProvider.h"

#include <memory>
#include <string>

class QZInterstitialAdsMoPub final : public QZInterstitialAdsNetworkProvider {
public:
    bool requestNewAd() override;
    bool isAdReady() override;
    bool displayAd() override;

    std::string className() const override { return "QZInterstitialAdsMoPub"; }

protected:
    void interstitialClosed() override;
};
