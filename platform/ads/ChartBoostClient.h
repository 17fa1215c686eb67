#pragma once

// ChartBoostClient: the simulated ChartBoost library, one client per process (kept by the
// simulator): app id and signature, a session start, caching an interstitial, whether one is
// cached, showing it, and a delegate asked whether it may request and display an interstitial and
// told of a load failure, the dismissal, the close and a click. A finished cache asks the delegate
// whether to display at once (the library's own habit); showing asks it again. The questions are
// asked on the main thread; the reports come on the main thread, or on the simulator's worker
// thread when a test asks. The user closes a shown interstitial with its Close button (a tap
// elsewhere on it is a click), the simulated user with AdSimulator::closeFullScreen("chartboost").
//
//   auto client = ChartBoostClient::sharedChartBoost();
//   client->setAppId(id); client->setAppSignature(signature); client->setDelegate(provider);
//   client->startSession(); client->cacheInterstitial();

#include "platform/ads/AdSimulator.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace platform {

class AdScreen;

class ChartBoostDelegate {
public:
    virtual ~ChartBoostDelegate() = default;
    virtual bool shouldRequestInterstitial(const std::string& location) = 0;
    virtual bool shouldDisplayInterstitial(const std::string& location) = 0;
    virtual void didFailToLoadInterstitial(const std::string& location) = 0;
    virtual void didDismissInterstitial(const std::string& location) = 0;
    virtual void didCloseInterstitial(const std::string& location) = 0;
    virtual void didClickInterstitial(const std::string& location) = 0;
};

class ChartBoostClient final : public Object, public AdSimulatorFront {
public:
    static constexpr const char* kNetwork = "chartboost";
    static constexpr const char* kDefaultLocation = "Default";

    static std::shared_ptr<ChartBoostClient> sharedChartBoost();

    void setAppId(const std::string& appId);
    void setAppSignature(const std::string& signature);
    // Not retained; nothing clears it.
    void setDelegate(std::weak_ptr<ChartBoostDelegate> delegate) { delegate_ = std::move(delegate); }
    void startSession();
    void cacheInterstitial();
    bool hasCachedInterstitial() const { return cached_; }
    void showInterstitial();
    bool isShowing() const { return screen_ != nullptr; }

    // The user's part: a tap on the shown interstitial is a click; closing it.
    bool openFullScreen() override;
    bool closeFullScreen() override;

    std::string className() const override { return "ChartBoostClient"; }

    struct Private;
    ChartBoostClient(const Private&, std::shared_ptr<AdSimulator> simulator);

private:
    void cached();
    void show();
    template <typename Fn> void tell(Fn fn);

    std::shared_ptr<AdSimulator> simulator_;
    std::weak_ptr<ChartBoostDelegate> delegate_;
    std::string appId_;
    bool cached_ = false;
    bool caching_ = false;
    std::shared_ptr<AdScreen> screen_;
};

} // namespace platform
