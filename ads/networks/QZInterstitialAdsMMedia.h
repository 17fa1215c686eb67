#pragma once

// QZInterstitialAdsMMedia: the Millennial Media interstitial provider
// ("millenialmedia_interstitial_id"), one per process (sharedController). It fetches through the
// library's class-level calls and hears of the interstitial's full-screen view through the
// library's notifications (only those for its placement id that carry no ad object: banners send
// the same names with themselves). Main thread; the fetch's completion is moved there.

#include "ads/interstitial/QZInterstitialAdsProviderBase.h"

#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>

class QZInterstitialAdsMMedia final : public QZInterstitialAdsProviderBase {
public:
    static constexpr double kAvailableReportDelay = 0.1;

    // Made on first use (observing the library's notifications from then on); kept in AdsGlobals.
    static std::shared_ptr<QZInterstitialAdsMMedia> sharedController();
    ~QZInterstitialAdsMMedia() override;

    bool requestNewAd() override;
    bool isAdReady() override;
    bool displayAd() override;

    std::string className() const override { return "QZInterstitialAdsMMedia"; }

private:
    void observeModalNotifications();
    void fetchFinished(bool success);
    bool isOwnNotification(const platform::Notification& notification) const;

    std::optional<std::string> placementId_;
    platform::NotificationCenter::Token willAppearToken_ = 0;
    platform::NotificationCenter::Token didDismissToken_ = 0;
};
