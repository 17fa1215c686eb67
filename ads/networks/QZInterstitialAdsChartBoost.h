#pragma once

// QZInterstitialAdsChartBoost: the ChartBoost interstitial provider ("chartboost_appid",
// "chartboost_signature"), one per process (sharedController). ChartBoost caches an interstitial;
// the provider polls every second whether one is cached (up to 20 s after the request) and answers
// the client's question whether it may display one: only when the display was asked for; a first
// cached interstitial is reported ready instead. Main thread: the client asks its questions there,
// and its reports are moved there.

#include "ads/interstitial/QZInterstitialAdsProviderBase.h"

#include "platform/ads/ChartBoostClient.h"

#include <memory>
#include <string>

class QZInterstitialAdsChartBoost final : public QZInterstitialAdsProviderBase, public platform::ChartBoostDelegate {
public:
    static constexpr double kPollInterval = 1.0;
    static constexpr double kPollLimit = 20.0;

    // Made on first use; kept in AdsGlobals.
    static std::shared_ptr<QZInterstitialAdsChartBoost> sharedController();
    ~QZInterstitialAdsChartBoost() override;

    bool requestNewAd() override;
    bool isAdReady() override;
    bool displayAd() override;

    bool shouldRequestInterstitial(const std::string& location) override;
    bool shouldDisplayInterstitial(const std::string& location) override;
    void didFailToLoadInterstitial(const std::string& location) override;
    void didDismissInterstitial(const std::string& location) override;
    void didCloseInterstitial(const std::string& location) override;
    void didClickInterstitial(const std::string& location) override;

    bool isPolling() const { return polling_; }
    std::string className() const override { return "QZInterstitialAdsChartBoost"; }

private:
    void startPolling();
    void stopPolling();
    void poll();

    std::weak_ptr<platform::ChartBoostClient> client_;
    double requestTime_ = 0;
    bool displayRequested_ = false;
    bool loaded_ = false;
    bool polling_ = false;
};
