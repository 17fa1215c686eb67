#pragma once

// QZPremiumAdsController: the premium ad itself: one MoPub rich-media ad (a
// QZMoPubTransparentAdView) loaded hidden and full screen for "mopub_premium_id", then shown over
// a root controller's view, as a floater (touches fall through its transparent pixels) or as a
// normal ad, which goes 5 s after it shows unless the user opened it. It notes which of the
// htmlSearchQueries the ad's HTML names, and tells its delegate (the manager, not retained) what
// the QZPremiumAdsDelegate messages say. Main thread only: the network's callbacks are moved to
// the main run loop; every delay is a perform on the controller.
//
//   controller->setDelegate(manager);
//   controller->setHtmlSearchQueries(positions);
//   controller->requestNewAd();
//   ... if (controller->isAdReady()) { controller->setRootViewController(scene); controller->displayAd(); }

#include "ads/networks/QZMoPubTransparentAdView.h"

#include "platform/ads/RichMediaAdView.h"
#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

class QZPremiumAdsDelegate;

class QZPremiumAdsController : public platform::Object, public platform::RichMediaAdViewDelegate {
public:
    static constexpr double kDisplayTimeout = 5.0;
    static constexpr double kCloseRequestDelay = 2.0;
    static constexpr double kReportDelay = 0.01;

    ~QZPremiumAdsController() override;

    // Nothing without "mopub_premium_id", while a request runs or while a loaded ad waits.
    void requestNewAd();
    bool isAdReady() const { return ready_; }
    bool isAdLoading() const { return loading_; }
    bool isAdDisplayed() const { return isAdDisplayed_; }
    // Puts the loaded ad on the root controller's view; NO without one.
    bool displayAd();
    void removeAd();
    void closeAdIfDisplayed();
    void setAdFrameToFullScreen();
    void setAdFrame(const platform::Rect& frame);

    bool shouldCreateTransparentView() const { return transparent_; }
    void setShouldCreateTransparentView(bool transparent) { transparent_ = transparent; }
    std::shared_ptr<platform::ViewController> rootViewController() const { return root_.lock(); }
    void setRootViewController(std::weak_ptr<platform::ViewController> root) { root_ = std::move(root); }
    void setDelegate(std::weak_ptr<QZPremiumAdsDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<std::vector<std::string>>& htmlSearchQueries() const { return queries_; }
    void setHtmlSearchQueries(std::optional<std::vector<std::string>> queries) { queries_ = std::move(queries); }
    const std::vector<std::string>& htmlSearchResults() const { return results_; }
    double autoRefreshAdAfterCloseTimeInterval() const { return autoRefreshInterval_; }
    void setAutoRefreshAdAfterCloseTimeInterval(double seconds) { autoRefreshInterval_ = seconds; }
    const std::shared_ptr<QZMoPubTransparentAdView>& premiumView() const { return view_; }

    // The network's view (main thread or, for the reports, any).
    std::shared_ptr<platform::ViewController> viewControllerForPresentingModalView() override;
    void adViewDidLoadAd(platform::RichMediaAdView& view) override;
    void adViewDidFailToLoadAd(platform::RichMediaAdView& view) override;
    void willPresentModalViewForAd(platform::RichMediaAdView& view) override;
    void didDismissModalViewForAd(platform::RichMediaAdView& view) override;
    void adViewDidReceiveResponse(platform::RichMediaAdView& view, const std::optional<std::string>& html) override;
    void adViewDidRequestClose(platform::RichMediaAdView& view) override;

    std::string className() const override { return "QZPremiumAdsController"; }

private:
    // Runs fn on the main thread with the view the call was about (kept alive until then).
    void onMainThread(platform::RichMediaAdView& view, std::function<void(bool own)> fn);
    void modalViewDismissed(bool own);
    void after(double delay, const char* key, void (QZPremiumAdsController::*step)());
    void tellDidLoad();
    void tellDidFail();
    static platform::Size fullScreenSize();

    std::shared_ptr<QZMoPubTransparentAdView> view_;
    bool ready_ = false;
    bool loading_ = false;
    bool isAdDisplayed_ = false;
    bool transparent_ = false;
    std::weak_ptr<platform::ViewController> root_;
    std::weak_ptr<QZPremiumAdsDelegate> delegate_;
    std::optional<std::vector<std::string>> queries_;
    std::vector<std::string> results_;
    double autoRefreshInterval_ = 0;
};
