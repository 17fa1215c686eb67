#pragma once

// QZAdView: the application's banner slot. It runs a mediation sequence over its provider list
// (the grid's provider strings, with "qzdefault" appended when default ads are on): providers are
// tried one at a time by weight (the first sequence on Wi-Fi may ask several together and choose
// among those that filled), each through its network's adapter, each within the load timeout; the
// winner's banner is placed inside this view with a short slide-in, and the next sequence follows
// after the refresh interval. It pauses while the application is inactive, while the owner hides
// it and while a network's full-screen view is open. Offline only the house default banner is
// tried.
//
// Main thread only. Every timer is a delayed perform on the view, cancelled together when it
// pauses and when it goes; adapter reports from other threads are posted to the main run loop.
//
//   auto banner = QZAdView::initWithDelegate(scene, scene, providers, true);
//   scene->view()->addSubview(banner);
//   banner->loadNewAd();   // later: delegate->QZAdDidLoad(*banner) each time a banner is placed

#include "ads/banner/QZAdAdapterDelegate.h"

#include "platform/core/Value.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class ViewController;
} // namespace platform

class QZAdProvider;
class QZAdViewDelegate;
class QZBaseAdAdapter;

class QZAdView : public platform::View, public QZAdAdapterDelegate {
public:
    static constexpr const char* kDefaultProvider = "qzdefault";
    static constexpr const char* kNoFillDomain = "No fill";
    static constexpr const char* kTimeoutDomain = "Ad timeout";
    static constexpr double kReportDelay = 0.01;
    static constexpr double kSlideInDuration = 0.2;
    static constexpr const char* kAdamPrecondition =
        "Loading new banner ad: QZAdView must have superview and root view because we are using Adam SDK.";

    // The list nothing stands for.
    static std::vector<std::string> defaultProviders();

    // 320 x 50 on a phone, 728 x 90 on a tablet; idle until loadNewAd.
    static std::shared_ptr<QZAdView>
    initWithDelegate(std::weak_ptr<QZAdViewDelegate> delegate,
                     std::weak_ptr<platform::ViewController> rootViewController,
                     std::optional<std::vector<std::string>> adProviders, bool useDefaultAdsWhenOffline);
    ~QZAdView() override;

    // Starts a sequence now. Raises NamedException (internal inconsistency) when the Adam network
    // is configured and the view has no superview or root controller.
    void loadNewAd();
    // The next sequence uses the list (the default list for nothing) and re-reads the grid's values.
    void setNewAdProviders(std::optional<std::vector<std::string>> providers);
    const std::vector<std::string>& adProviders() const { return adProviders_; }

    void pauseAutorefresh();
    void resumeAutorefresh();
    bool isAutorefreshPaused() const { return adsPaused_; }
    bool adsPaused() const { return adsPaused_; }

    bool isAdLoaded() const { return isAdLoaded_; }
    bool isBottomAdPosition() const { return bottomAdPosition_; }
    void setBottomAdPosition(bool bottom) { bottomAdPosition_ = bottom; }
    bool adAnimationEnabled() const { return adAnimationEnabled_; }
    void setAdAnimationEnabled(bool enabled) { adAnimationEnabled_ = enabled; }
    bool shouldLoadDefaultAdFirst() const { return shouldLoadDefaultAdFirst_; }
    void setShouldLoadDefaultAdFirst(bool first) { shouldLoadDefaultAdFirst_ = first; }
    void setDefaultAdHasNoAdLabel(bool noLabel) { defaultAdHasNoAdLabel_ = noLabel; }
    bool defaultAdHasNoAdLabel() const { return defaultAdHasNoAdLabel_; }
    const std::shared_ptr<QZAdProvider>& displayedAd() const { return displayedAd_; }
    int sequenceCount() const { return sequenceCount_; }
    // The tuning of the running sequence.
    int loadTimeout() const { return loadTimeout_; }
    int refreshInterval() const { return refreshInterval_; }
    int parallelCount() const { return parallelCount_; }
    int parallelWait() const { return parallelWait_; }
    const std::optional<std::vector<int>>& weights() const { return weights_; }
    // The ad label while it hangs below the banner.
    std::shared_ptr<platform::ImageView> adLabel() const;

    // Diagnostics for tools: each sequence start ("sequence"), load timeout ("timeout"), placed
    // banner ("shown") and "No fill" told ("nofill"), with the provider's name where there is one.
    using EventObserver = std::function<void(const std::string& event, const std::string& provider)>;
    void setEventObserver(EventObserver observer) { eventObserver_ = std::move(observer); }

    void setRootViewController(std::weak_ptr<platform::ViewController> root) { root_ = std::move(root); }
    std::shared_ptr<platform::ViewController> rootViewController() const { return root_.lock(); }
    void setDelegate(std::weak_ptr<QZAdViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QZAdViewDelegate> delegate() const { return delegate_.lock(); }

    // QZAdAdapterDelegate.
    void QZAdDidLoad(QZBaseAdAdapter& adapter) override;
    void QZAdDidFailToLoad(QZBaseAdAdapter& adapter, const std::optional<platform::Error>& error) override;
    void QZAdWillPresentModalView(QZBaseAdAdapter& adapter) override;
    void QZAdDidDismissModalView(QZBaseAdAdapter& adapter) override;
    std::shared_ptr<platform::ViewController>
    QZAdRootViewControllerForAdAdapter(QZBaseAdAdapter& adapter) override;
    bool QZIsBottomAdPosition(QZBaseAdAdapter& adapter) override;
    std::optional<std::vector<std::string>> QZAdDefaultImageNames(QZBaseAdAdapter& adapter) override;
    void QZAdDefaultAction(QZBaseAdAdapter& adapter) override;
    std::optional<platform::Dictionary> QZAdRequestParameters(QZBaseAdAdapter& adapter) override;
    bool QZAdRequestIsChildDirected(QZBaseAdAdapter& adapter) override;
    bool QZAdClickWithAppLink(const std::string& url, QZBaseAdAdapter& adapter) override;

    std::string className() const override { return "QZAdView"; }

private:
    using ProviderList = std::vector<std::shared_ptr<QZAdProvider>>;

    std::shared_ptr<QZAdView> self();
    // Runs fn on the main run loop: at once here, posted from another thread.
    void onMain(QZBaseAdAdapter& adapter, void (QZAdView::*handler)(const std::shared_ptr<QZBaseAdAdapter>&));
    void after(double delay, std::function<void()> fn, const char* key);
    void cancel(const char* key);

    void startNewAdLoadingSeqence();
    void refreshExtraAdParametersFromGrid();
    void loadParallelAdProvidersInQueue();
    void loadNextAdProviderInQueue();
    void noProviderStarted();
    std::shared_ptr<QZAdProvider> getAdProviderViaWeights(const ProviderList& list);
    bool requestNewAdOfType(const std::shared_ptr<QZAdProvider>& provider);
    std::shared_ptr<QZBaseAdAdapter> makeAdapter(const std::shared_ptr<QZAdProvider>& provider);
    std::shared_ptr<QZAdProvider> loadingProviderOf(const std::shared_ptr<QZBaseAdAdapter>& adapter) const;
    void adapterLoaded(const std::shared_ptr<QZBaseAdAdapter>& adapter);
    void adapterFailed(const std::shared_ptr<QZBaseAdAdapter>& adapter);
    void handleReport(const std::shared_ptr<QZBaseAdAdapter>& adapter, bool loaded);
    void adapterWillPresent(const std::shared_ptr<QZBaseAdAdapter>& adapter);
    void adapterDidDismiss(const std::shared_ptr<QZBaseAdAdapter>& adapter);
    void adProviderLoadAdTimeout();
    void parallelAdsReady();
    void showAd(const std::shared_ptr<QZAdProvider>& provider);
    void addAdToView(const std::shared_ptr<QZAdProvider>& provider, bool animated);
    void showAdLabelIfNeeded(const std::shared_ptr<QZAdProvider>& provider);
    void scheduleNewAdRefresh();
    void pause();
    void suspend();
    void becomeActive();

    std::weak_ptr<QZAdViewDelegate> delegate_;
    std::weak_ptr<platform::ViewController> root_;
    std::vector<std::string> adProviders_;
    ProviderList queue_;
    ProviderList loading_;
    ProviderList loaded_;
    std::shared_ptr<QZAdProvider> displayedAd_;
    std::optional<std::vector<int>> weights_;
    int loadTimeout_ = 10;
    int refreshInterval_ = 30;
    int parallelCount_ = 1;
    int parallelWait_ = 5;
    bool refreshParameters_ = false;
    int sequenceCount_ = 0;
    bool parallelMode_ = false;
    bool mopubFirst_ = false;
    bool adsPaused_ = false;
    bool suspended_ = false;
    bool pausedBeforeSuspend_ = true;
    double lastSequenceTime_ = 0;
    bool useDefaultAds_ = false;
    bool isAdLoaded_ = false;
    bool bottomAdPosition_ = false;
    bool adAnimationEnabled_ = true;
    bool shouldLoadDefaultAdFirst_ = false;
    bool defaultFirst_ = false;
    bool defaultAdHasNoAdLabel_ = false;
    std::shared_ptr<platform::ImageView> adLabel_;
    std::string searchString_;
    std::vector<platform::NotificationCenter::Token> observers_;
    EventObserver eventObserver_;
    void note(const char* event, const std::string& provider = {}) {
        if (eventObserver_)
            eventObserver_(event, provider);
    }
};
