/*
 * Turns the list of network names into a queue of providers, asks them one at a time until one has
 * an ad, then shows that ad over a view controller. Control turns on currentProvider_: a refusal,
 * a failure report or a timeout moves it to the next in the queue, while ready and failed reports
 * from other providers are only noted. The names must be set before startLoadingNewAd, and a
 * display needs a ready report first. Two keyed timers on the main run loop limit the wait for a
 * load and the life of the dimming overlay.
 */
#include "ads/interstitial/QZInterstitialAdsController.h"

#include "ads/AdsGlobals.h"
#include "ads/networks/QZInterstitialAdsAdMob.h"
#include "ads/networks/QZInterstitialAdsChartBoost.h"
#include "ads/interstitial/QZInterstitialAdsControllerDelegate.h"
#include "ads/networks/QZInterstitialAdsDoMob.h"
#include "ads/networks/QZInterstitialAdsInMobi.h"
#include "ads/networks/QZInterstitialAdsMMedia.h"
#include "ads/networks/QZInterstitialAdsMoPub.h"
#include "shell/overlays/QZActivityVeil.h"
#include "shell/net/QZReachabilityObserver.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/controllers/ViewController.h"

#include <algorithm>
#include <cctype>

namespace {

// Separate keys let the load timer be cancelled without touching the overlay timer, and the
// reverse.
constexpr const char* kTimeoutKey = "loadTimeout";
constexpr const char* kOverlayKey = "removeOverlay";

// The name is matched against the caller's list and also becomes the provider's id, so "admob" in
// the list is noted as "AdMob".
struct ProviderRow {
    const char* name;
    std::shared_ptr<QZInterstitialAdsProviderBase> (*make)();
};

// The name table, in the order its names are matched.
const ProviderRow kProviders[] = {
    {"ChartBoost", [] { return std::shared_ptr<QZInterstitialAdsProviderBase>(QZInterstitialAdsChartBoost::sharedController()); }},
    {"MillenialMedia", [] { return std::shared_ptr<QZInterstitialAdsProviderBase>(QZInterstitialAdsMMedia::sharedController()); }},
    {"AdMob", [] { return std::shared_ptr<QZInterstitialAdsProviderBase>(std::make_shared<QZInterstitialAdsAdMob>()); }},
    {"MoPub", [] { return std::shared_ptr<QZInterstitialAdsProviderBase>(std::make_shared<QZInterstitialAdsMoPub>()); }},
    {"DoMob", [] { return std::shared_ptr<QZInterstitialAdsProviderBase>(std::make_shared<QZInterstitialAdsDoMob>()); }},
    {"InMobi", [] { return std::shared_ptr<QZInterstitialAdsProviderBase>(std::make_shared<QZInterstitialAdsInMobi>()); }},
};

// The size test comes first because std::equal reads as many characters from b as a has. The
// unsigned char parameters matter too: std::tolower is undefined for negative values other than
// EOF.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Null both when the owner is gone and when it is another kind of object; otherwise the result
// keeps the owner alive during the call.
std::shared_ptr<QZInterstitialAdsControllerDelegate> ownerOf(const std::weak_ptr<platform::Object>& delegate) {
    return std::dynamic_pointer_cast<QZInterstitialAdsControllerDelegate>(delegate.lock());
}

} // namespace

std::shared_ptr<QZInterstitialAdsController> QZInterstitialAdsController::sharedController() {
    // A reference to the global slot, so that the assignment below fills it for later callers.
    auto& shared = AdsGlobals::shared().interstitialController;
    if (!shared)
        shared = std::make_shared<QZInterstitialAdsController>();
    return shared;
}

QZInterstitialAdsController::~QZInterstitialAdsController() {
    // The delayed calls capture a bare this, so none may stay queued past this point.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

// The list belongs to the process and this only appends: a name added twice queues two providers,
// as does a name the table already has.
void QZInterstitialAdsController::addProviderForTesting(
    std::string name, std::function<std::shared_ptr<QZInterstitialAdsProviderBase>()> make) {
    AdsGlobals::shared().testInterstitialProviders.emplace_back(std::move(name), std::move(make));
}

void QZInterstitialAdsController::note(const std::string& event, const QZInterstitialAdsProviderBase* provider) {
    if (observer_)
        observer_(event, provider ? provider->providerId() : std::string());
}

// An empty name list changes only the request count, so an ad that was ready stays ready. Names
// that match nothing leave the queue empty, and the owner is told of the failure before this call
// returns.
void QZInterstitialAdsController::startLoadingNewAd() {
    ++loadRequestCount_;
    if (adProviders_.empty())
        return;
    isAdReady_ = false;
    queue_.clear();
    const std::weak_ptr<QZInterstitialAdsDelegate> self =
        std::static_pointer_cast<QZInterstitialAdsController>(shared_from_this());
    // The queue follows the caller's order, not the table's: {"mopub", "Foo", "ADMOB"} gives
    // MoPub, then AdMob.
    for (const auto& name : adProviders_) {
        for (const auto& row : kProviders) {
            if (!sameIgnoringCase(name, row.name))
                continue;
            auto provider = row.make();
            provider->setProviderId(row.name);
            provider->setDelegate(self);
            queue_.push_back(std::move(provider));
            break;
        }
        for (const auto& [testName, make] : AdsGlobals::shared().testInterstitialProviders) {
            if (!sameIgnoringCase(name, testName))
                continue;
            auto provider = make();
            provider->setProviderId(testName);
            provider->setDelegate(self);
            queue_.push_back(std::move(provider));
        }
    }
    loadNextAdProviderInQueue();
}

// Refusals are passed over within the loop; the first provider that accepts ends it and gets its
// own timer. Three providers that accept and never answer thus cost about 45 s before the owner
// hears of the failure. When the queue runs out currentProvider_ is cleared, so a late report from
// the last provider matches nothing.
void QZInterstitialAdsController::loadNextAdProviderInQueue() {
    while (!queue_.empty()) {
        currentProvider_ = queue_.front();
        queue_.pop_front();
        if (currentProvider_->requestNewAd()) {
            note("request", currentProvider_.get());
            isAdLoading_ = true;
            platform::RunLoop::main().performAfterDelay(shared_from_this(), kLoadTimeout, [this] { loadTimedOut(); },
                                                        kTimeoutKey);
            return;
        }
        note("refused", currentProvider_.get());
    }
    currentProvider_.reset();
    note("all failed", nullptr);
    if (auto owner = ownerOf(delegate_))
        owner->QZInterstitialAdFailed();
}

// Has to run before the next provider is asked, or the old timer would cut short the new
// provider's 15 s.
void QZInterstitialAdsController::cancelLoadTimeout() {
    isAdLoading_ = false;
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kTimeoutKey);
}

void QZInterstitialAdsController::loadTimedOut() {
    isAdLoading_ = false;
    if (!currentProvider_)
        return;
    note("timeout", currentProvider_.get());
    loadNextAdProviderInQueue();
}

// True means the report was posted and the caller must return at once. The posted call enters the
// same method again on the main thread, where this gives false and the work is done. The lambda
// holds both objects because a plain provider reference would not keep it alive until then.
bool QZInterstitialAdsController::movedToMainThread(
    QZInterstitialAdsProviderBase& provider,
    void (QZInterstitialAdsController::*report)(QZInterstitialAdsProviderBase&)) {
    if (platform::RunLoop::isMainThread())
        return false;
    auto self = std::static_pointer_cast<QZInterstitialAdsController>(shared_from_this());
    auto kept = std::static_pointer_cast<QZInterstitialAdsProviderBase>(provider.shared_from_this());
    platform::RunLoop::main().post([self, kept, report] { ((*self).*report)(*kept); });
    return true;
}

void QZInterstitialAdsController::interstitalAdReady(QZInterstitialAdsProviderBase& provider) {
    if (movedToMainThread(provider, &QZInterstitialAdsController::interstitalAdReady))
        return;
    // A provider that timed out can still answer while another is current. Accepting it would set
    // isAdReady_ for an ad that displayLoadedAd, which uses currentProvider_, would not show.
    if (&provider != currentProvider_.get()) {
        note("ready ignored", &provider);
        return;
    }
    cancelLoadTimeout();
    isAdReady_ = true;
    note("ready", &provider);
    if (auto owner = ownerOf(delegate_))
        owner->QZInterstitialAdReady();
}

void QZInterstitialAdsController::interstitalAdFailed(QZInterstitialAdsProviderBase& provider) {
    if (movedToMainThread(provider, &QZInterstitialAdsController::interstitalAdFailed))
        return;
    if (&provider != currentProvider_.get()) {
        note("failed ignored", &provider);
        return;
    }
    cancelLoadTimeout();
    note("failed", &provider);
    loadNextAdProviderInQueue();
}

void QZInterstitialAdsController::interstitalAdWillBeShown(QZInterstitialAdsProviderBase& provider) {
    if (movedToMainThread(provider, &QZInterstitialAdsController::interstitalAdWillBeShown))
        return;
    // The owner may drop its last reference to this controller while pausing, and the overlay is
    // removed only after that.
    auto keepAlive = shared_from_this();
    note("pause", &provider);
    if (auto owner = ownerOf(delegate_))
        owner->pauseForQZInterstitialAdDisplay();
    removeActivityOverlay();
}

void QZInterstitialAdsController::interstitalAdWasDismissed(QZInterstitialAdsProviderBase& provider) {
    if (movedToMainThread(provider, &QZInterstitialAdsController::interstitalAdWasDismissed))
        return;
    // The delay lets the provider's close callback return before the owner resumes.
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kResumeDelay, [this] { adDismissed(); },
                                                "adDismissed");
}

void QZInterstitialAdsController::adDismissed() {
    // The shown ad is spent: displayLoadedAd returns false until another load reports ready.
    isAdReady_ = false;
    removeActivityOverlay();
    note("resume", currentProvider_.get());
    if (auto owner = ownerOf(delegate_))
        owner->resumeAfterQZInterstitialAdDisplay();
}

bool QZInterstitialAdsController::interstitalAdIsChildDirected(QZInterstitialAdsProviderBase&) {
    auto owner = ownerOf(delegate_);
    return owner && owner->QZInterstitialIsChildDirected();
}

bool QZInterstitialAdsController::displayLoadedAd(const std::shared_ptr<platform::ViewController>& parent) {
    if (!isAdReady_ || !QZReachabilityObserver::sharedObserver()->hasInternetReachability())
        return false;
    // Set before displayAd, because a provider fetches its parent through
    // fullScreenAdControllerParent. Only a weak reference is kept, so the caller must keep the
    // parent alive.
    parent_ = parent;
    if (!currentProvider_ || !currentProvider_->isAdReady())
        return false;
    auto keepAlive = shared_from_this();
    // The overlay goes up before displayAd because the provider may report the presentation from
    // inside that call, which takes it down. In the other order it would stay until its 10 s
    // timer.
    showActivityOverlay(parent);
    note("display", currentProvider_.get());
    if (!currentProvider_->displayAd()) {
        // Nothing will cover the screen: the dimming must not stay over a running scene.
        removeActivityOverlay();
        return false;
    }
    logFlurryAdShown(currentProvider_->providerId());
    return true;
}

// Removing the old overlay first keeps at most one overlay and one timer. Without a parent there
// is no dimming, but the display still goes ahead.
void QZInterstitialAdsController::showActivityOverlay(const std::shared_ptr<platform::ViewController>& parent) {
    removeActivityOverlay();
    if (!parent)
        return;
    overlay_ = QZActivityVeil::make();
    parent->view()->addSubview(overlay_);
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kOverlayTimeout,
                                                [this] { removeActivityOverlay(); }, kOverlayKey);
}

void QZInterstitialAdsController::removeActivityOverlay() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kOverlayKey);
    // The member is emptied before the view is detached, so a repeated call finds nothing to
    // remove.
    if (auto overlay = std::exchange(overlay_, nullptr))
        overlay->removeFromSuperview();
}
