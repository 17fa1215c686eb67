#pragma once

// QZInterstitialAdsAdMob: the AdMob interstitial provider ("admob_interstitial_id"): a new AdMob
// interstitial for every load, tagged for children when the controller says so; ready until it is
// shown. A new provider per load sequence. Main thread.

#include "ads/interstitial/QZInterstitialAdsNetworkProvider.h"

#include <memory>
#include <string>

class QZInterstitialAdsAdMob final : public QZInterstitialAdsNetworkProvider {
public:
    bool requestNewAd() override;
    bool isAdReady() override;
    bool displayAd() override;

    std::string className() const override { return "QZInterstitialAdsAdMob"; }
};
