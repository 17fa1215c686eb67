#pragma once

// QZAdView: the banner mediation view. It asks the ad networks (platform AdService) for a banner
// with its provider list and tells its delegate when one loaded or none could. It starts hidden
// only if its owner hides it; the owner places it. Main thread only.
//
//   auto banner = QZAdView::create(scene, scene, {"net1", "net2"}, true);
//   banner->loadNewAd();   // later: delegate->QZAdDidLoad(*banner) or QZAdDidFailToLoad

#include "platform/core/Value.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

class QZAdViewDelegate;

class QZAdView : public platform::View {
public:
    // Provider used when the list given is nothing; the offline provider is appended when
    // default ads are on.
    static constexpr const char* kDefaultProvider = "qzads";
    static constexpr const char* kOfflineProvider = "offline";

    // Banner size: 320 x 50 on a phone, 728 x 90 on a tablet.
    static std::shared_ptr<QZAdView> initWithDelegate(std::weak_ptr<QZAdViewDelegate> delegate,
                                                      std::weak_ptr<platform::ViewController> rootViewController,
                                                      std::optional<std::vector<std::string>> adProviders,
                                                      bool useDefaultAdsWhenOffline);

    void setDefaultAdHasNoAdLabel(bool noLabel) { defaultAdHasNoAdLabel_ = noLabel; }
    bool defaultAdHasNoAdLabel() const { return defaultAdHasNoAdLabel_; }
    // Requests an ad with the providers and the delegate's request parameters.
    void loadNewAd();
    // Replaces the providers and refreshes the request parameters.
    void setNewAdProviders(std::optional<std::vector<std::string>> providers);
    const std::vector<std::string>& adProviders() const { return adProviders_; }
    const platform::Dictionary& requestParameters() const { return requestParameters_; }
    int loadRequestCount() const { return loadRequestCount_; }

    void pauseAutorefresh() { autorefreshPaused_ = true; }
    void resumeAutorefresh() { autorefreshPaused_ = false; }
    bool isAutorefreshPaused() const { return autorefreshPaused_; }

    bool isBottomAdPosition() const { return bottomAdPosition_; }
    void setBottomAdPosition(bool bottom) { bottomAdPosition_ = bottom; }

    void setRootViewController(std::weak_ptr<platform::ViewController> root) { root_ = std::move(root); }
    std::shared_ptr<platform::ViewController> rootViewController() const { return root_.lock(); }
    void setDelegate(std::weak_ptr<QZAdViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QZAdViewDelegate> delegate() const { return delegate_.lock(); }

    std::string className() const override { return "QZAdView"; }

private:
    void refreshRequestParameters();

    std::weak_ptr<QZAdViewDelegate> delegate_;
    std::weak_ptr<platform::ViewController> root_;
    std::vector<std::string> adProviders_;
    platform::Dictionary requestParameters_;
    bool useDefaultAds_ = false;
    bool defaultAdHasNoAdLabel_ = false;
    bool autorefreshPaused_ = false;
    bool bottomAdPosition_ = false;
    int loadRequestCount_ = 0;
};
