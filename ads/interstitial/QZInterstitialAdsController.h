#pragma once

// QZInterstitialAdsController: loads one interstitial through a waterfall of network providers
// and shows it on request over a view controller. setAdProviders names the networks (compared
// without case: ChartBoost and Millennial Media are the process's shared providers, the others
// new ones per load sequence; other names are skipped); startLoadingNewAd asks them in turn, each
// given 15 s, until one reports a loaded ad; only the provider asked last is listened to. A display
// dims the parent's screen (black at 0.7 with a large white spinner) until the ad covers it, 10 s
// at most; 0.01 s after the ad's close the owner resumes. The owner (delegate, not retained) is
// told what the QZInterstitialAdsControllerDelegate messages say. Main thread only; reports of
// other threads are posted to the main run loop.
//
//   auto ads = QZInterstitialAdsController::sharedController();
//   ads->setAdProviders({"ChartBoost", "MoPub"});
//   ads->setDelegate(scene);
//   ads->startLoadingNewAd();
//   if (ads->isAdReady()) ads->displayLoadedAd(scene);

#include "ads/interstitial/QZInterstitialAdsDelegate.h"

#include "platform/core/Object.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class View;
class ViewController;
} // namespace platform

class QZInterstitialAdsProviderBase;

class QZInterstitialAdsController : public platform::Object, public QZInterstitialAdsDelegate {
public:
    static constexpr double kLoadTimeout = 15.0;
    static constexpr double kOverlayTimeout = 10.0;
    static constexpr double kResumeDelay = 0.01;

    std::string className() const override { return "QZInterstitialAdsController"; }

    // Made on first use; kept in AdsGlobals.
    static std::shared_ptr<QZInterstitialAdsController> sharedController();
    ~QZInterstitialAdsController() override;

    // Test-only: a name the table does not have, for a provider the test makes.
    static void addProviderForTesting(std::string name,
                                      std::function<std::shared_ptr<QZInterstitialAdsProviderBase>()> make);

    // Retains the provider names, for the next startLoadingNewAd.
    void setAdProviders(std::vector<std::string> providers) {
        adProviders_ = std::move(providers);
        ++setAdProvidersCount_;
    }
    // The owner, not retained; told when it is a QZInterstitialAdsControllerDelegate.
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }
    // Builds the provider queue from the names and asks the first; nothing for no names.
    void startLoadingNewAd();
    bool isAdReady() const { return isAdReady_; }
    bool isAdLoading() const { return isAdLoading_; }
    // Shows the loaded interstitial over the parent; NO offline, with nothing ready, or when the
    // provider refuses (the dimming overlay then goes at once).
    bool displayLoadedAd(const std::shared_ptr<platform::ViewController>& parent);

    // QZInterstitialAdsDelegate
    void interstitalAdReady(QZInterstitialAdsProviderBase& provider) override;
    void interstitalAdFailed(QZInterstitialAdsProviderBase& provider) override;
    void interstitalAdWasDismissed(QZInterstitialAdsProviderBase& provider) override;
    void interstitalAdWillBeShown(QZInterstitialAdsProviderBase& provider) override;
    std::shared_ptr<platform::ViewController> fullScreenAdControllerParent() override {
        return parent_.lock();
    }
    bool interstitalAdIsChildDirected(QZInterstitialAdsProviderBase& provider) override;

    const std::vector<std::string>& adProviders() const { return adProviders_; }
    const std::weak_ptr<platform::Object>& delegate() const { return delegate_; }
    const std::shared_ptr<QZInterstitialAdsProviderBase>& currentProvider() const { return currentProvider_; }
    const std::deque<std::shared_ptr<QZInterstitialAdsProviderBase>>& providerQueue() const { return queue_; }
    const std::shared_ptr<platform::View>& activityOverlay() const { return overlay_; }
    int setAdProvidersCount() const { return setAdProvidersCount_; }
    int loadRequestCount() const { return loadRequestCount_; }

    // Diagnostics for tools: each step as (event, provider id): "request", "refused", "timeout",
    // "ready", "ready ignored", "failed", "failed ignored", "all failed", "display", "shown",
    // "pause", "resume".
    using EventObserver = std::function<void(const std::string& event, const std::string& provider)>;
    void setEventObserver(EventObserver observer) { observer_ = std::move(observer); }

private:
    void loadNextAdProviderInQueue();
    void loadTimedOut();
    void cancelLoadTimeout();
    void showActivityOverlay(const std::shared_ptr<platform::ViewController>& parent);
    void removeActivityOverlay();
    void adDismissed();
    // Runs fn on the main thread now, or posts it there keeping the provider alive.
    bool movedToMainThread(QZInterstitialAdsProviderBase& provider,
                           void (QZInterstitialAdsController::*report)(QZInterstitialAdsProviderBase&));
    void note(const std::string& event, const QZInterstitialAdsProviderBase* provider);
    void logFlurryAdShown(const std::string& providerId) { (void)providerId; }

    std::vector<std::string> adProviders_;
    std::weak_ptr<platform::Object> delegate_;
    std::weak_ptr<platform::ViewController> parent_;
    std::deque<std::shared_ptr<QZInterstitialAdsProviderBase>> queue_;
    std::shared_ptr<QZInterstitialAdsProviderBase> currentProvider_;
    std::shared_ptr<platform::View> overlay_;
    bool isAdReady_ = false;
    bool isAdLoading_ = false;
    int setAdProvidersCount_ = 0;
    int loadRequestCount_ = 0;
    EventObserver observer_;
};
