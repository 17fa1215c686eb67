/*
 * Carries one rich-media ad view through request, load, display and removal, and reports each
 * stage to a weakly held delegate. requestNewAd builds a hidden view, the view's callbacks set
 * loading_ and ready_, displayAd puts the view on the root controller's view, and removeAd takes
 * it off and may schedule the next request. View callbacks pass through onMainThread, which also
 * tells whether the sender is still the current view. Later steps are queued on the main run loop
 * under keys, so that one kind can be cancelled alone.
 */
#include "ads/premium/QZPremiumAdsController.h"

#include "ads/banner/QZAdManager.h"
#include "ads/premium/QZPremiumAdsDelegate.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controllers/ViewController.h"

#include <cmath>
#include <utility>

namespace {
constexpr const char* kDisplayTimeoutKey = "displayTimeout";
constexpr const char* kRemoveKey = "removeAd";
constexpr const char* kReloadKey = "reload";
constexpr const char* kReportKey = "report";
} // namespace

QZPremiumAdsController::~QZPremiumAdsController() {
    // The queued steps capture a plain this, so none may remain once the controller is gone.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    // A dropped ad must not stay over the screen it was shown on.
    if (view_) {
        view_->clearDelegate();
        view_->removeFromSuperview();
    }
}

platform::Size QZPremiumAdsController::fullScreenSize() {
    auto size = platform::Screen::mainScreen().bounds().size;
    // A landscape application gets the sides exchanged: 320 by 480 becomes 480 by 320.
    if (QZAdManager::isLandscapeApp())
        std::swap(size.width, size.height);
    return size;
}

void QZPremiumAdsController::after(double delay, const char* key, void (QZPremiumAdsController::*step)()) {
    platform::RunLoop::main().performAfterDelay(shared_from_this(), delay, [this, step] { (this->*step)(); }, key);
}

void QZPremiumAdsController::requestNewAd() {
    const auto unit = QZAdManager::getAdsSiteId("mopub_premium_id");
    // A displayed ad is neither loading nor ready, so a request made then goes on and replaces it.
    if (!unit || loading_ || ready_)
        return;
    const std::string keywords = QZAdManager::getKeywordsWithParams(QZAdManager::getAdRequestParams());
    if (view_) {
        view_->removeFromSuperview();
        // Detached before it is released, so the old view cannot report into the new request if
        // something else still holds it.
        view_->clearDelegate();
        view_.reset();
    }
    ready_ = false;
    isAdDisplayed_ = false;
    results_.clear();
    view_ = std::make_shared<QZMoPubTransparentAdView>(*unit, fullScreenSize());
    view_->setHidden(true);
    view_->setKeywords(keywords);
    view_->setIgnoresAutorefresh(true);
    view_->setDelegate(std::static_pointer_cast<QZPremiumAdsController>(shared_from_this()));
    // Set before loadAd, because a callback made inside that call on the main thread runs at once
    // and clears the flag; set afterwards, it would stay true and block later requests.
    loading_ = true;
    view_->loadAd();
    // Drops steps still queued for the previous ad, such as its removal or display timeout, which
    // would otherwise act on the new view.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

void QZPremiumAdsController::onMainThread(platform::RichMediaAdView& view, std::function<void(bool own)> fn) {
    auto self = std::static_pointer_cast<QZPremiumAdsController>(shared_from_this());
    auto kept = view.shared_from_this();
    // Compared when the step runs, not when the callback came in, so a view replaced in between
    // counts as foreign. Holding the view until then also keeps its address from being reused by a
    // new one.
    auto run = [self, kept, fn = std::move(fn)] { fn(kept.get() == static_cast<platform::Object*>(self->view_.get())); };
    if (platform::RunLoop::isMainThread())
        run();
    else
        platform::RunLoop::main().post(std::move(run));
}

std::shared_ptr<platform::ViewController> QZPremiumAdsController::viewControllerForPresentingModalView() {
    return root_.lock();
}

void QZPremiumAdsController::tellDidLoad() {
    if (auto delegate = delegate_.lock())
        delegate->QZPremiumAdDidLoad(*this);
}

void QZPremiumAdsController::tellDidFail() {
    if (auto delegate = delegate_.lock())
        delegate->QZPremiumAdDidFailToLoad(*this, std::nullopt);
}

void QZPremiumAdsController::adViewDidLoadAd(platform::RichMediaAdView& view) {
    onMainThread(view, [this](bool own) {
        if (!own)
            return;
        loading_ = false;
        ready_ = true;
        // Reported in a later run loop step, so the delegate does not act while the view is still
        // inside its own callback.
        after(kReportDelay, kReportKey, &QZPremiumAdsController::tellDidLoad);
    });
}

void QZPremiumAdsController::adViewDidFailToLoadAd(platform::RichMediaAdView& view) {
    onMainThread(view, [this](bool own) {
        if (!own)
            return;
        loading_ = false;
        ready_ = false;
        after(kReportDelay, kReportKey, &QZPremiumAdsController::tellDidFail);
    });
}

void QZPremiumAdsController::willPresentModalViewForAd(platform::RichMediaAdView& view) {
    onMainThread(view, [this](bool) {
        auto keepAlive = shared_from_this();
        // Once the full-screen view opens, its dismissal decides when the ad goes; the timeout
        // must not remove the ad in the meantime.
        platform::RunLoop::main().cancelPreviousPerformRequests(this, kDisplayTimeoutKey);
        if (auto delegate = delegate_.lock())
            delegate->QZPremiumAdWillPresentModalView(*this);
    });
}

void QZPremiumAdsController::didDismissModalViewForAd(platform::RichMediaAdView& view) {
    onMainThread(view, [this](bool own) { modalViewDismissed(own); });
}

void QZPremiumAdsController::modalViewDismissed(bool own) {
    auto keepAlive = shared_from_this();
    // Only the current view's dismissal leads to a removal, but the delegate hears of it in either
    // case, so an owner waiting for it can go on.
    if (own)
        after(kReportDelay, kRemoveKey, &QZPremiumAdsController::removeAd);
    if (auto delegate = delegate_.lock())
        delegate->QZPremiumAdDidDismissModalView(*this);
}

void QZPremiumAdsController::adViewDidReceiveResponse(platform::RichMediaAdView& view,
                                                      const std::optional<std::string>& html) {
    onMainThread(view, [this, html](bool own) {
        if (!own || !html)
            return;
        results_.clear();
        // Matches keep the order of the queries, not of the HTML: with queries "a", "b", "c" and
        // HTML holding "c" before "a", the result is "a", "c". Without queries it stays empty.
        for (const auto& query : queries_.value_or(std::vector<std::string>{}))
            if (html->find(query) != std::string::npos)
                results_.push_back(query);
    });
}

void QZPremiumAdsController::adViewDidRequestClose(platform::RichMediaAdView& view) {
    onMainThread(view, [this](bool own) {
        if (own)
            after(kCloseRequestDelay, kRemoveKey, &QZPremiumAdsController::removeAd);
    });
}

bool QZPremiumAdsController::displayAd() {
    auto root = root_.lock();
    if (!ready_ || !view_ || !root)
        return false;
    view_->setIsReallyTransparentAd(transparent_);
    view_->setHidden(false);
    root->view()->addSubview(view_);
    // A loaded ad can be shown once; another displayAd returns false until a new load succeeds.
    ready_ = false;
    isAdDisplayed_ = true;
    // Only an ad that is not transparent has its time limited, and running out is handled like a
    // dismissed full-screen view. A floater stays until it is closed or replaced.
    if (!transparent_)
        platform::RunLoop::main().performAfterDelay(
            shared_from_this(), kDisplayTimeout, [this] { modalViewDismissed(true); }, kDisplayTimeoutKey);
    return true;
}

void QZPremiumAdsController::removeAd() {
    // Cleared first, so a closeAdIfDisplayed call made from the delegate's report below does not
    // start a second removal.
    isAdDisplayed_ = false;
    if (!view_)
        return;
    auto keepAlive = shared_from_this();
    // A pending display timeout stays: its dismissal report is what resumes the owner of a normal
    // ad closed by its own control.
    view_->removeFromSuperview();
    view_->clearDelegate();
    const int refresh = static_cast<int>(autoRefreshInterval_);
    // An interval of 30 requests the next ad 30 s after the removal; below 5 nothing is scheduled.
    if (refresh >= 5)
        after(refresh, kReloadKey, &QZPremiumAdsController::requestNewAd);
    if (auto delegate = delegate_.lock())
        delegate->QZPremiumAdWasRemovedFromView(*this);
    // Released after the report, so the view still exists while the delegate handles the removal.
    view_.reset();
}

void QZPremiumAdsController::closeAdIfDisplayed() {
    if (isAdDisplayed_)
        removeAd();
}

void QZPremiumAdsController::setAdFrame(const platform::Rect& frame) {
    // Without a view the frame is dropped, not remembered, so it has to be set after requestNewAd
    // has made one.
    if (!view_)
        return;
    view_->setFrame(frame);
    if (auto content = view_->adContentView())
        content->setFrame(frame);
}

void QZPremiumAdsController::setAdFrameToFullScreen() {
    const auto size = fullScreenSize();
    setAdFrame(platform::Rect::make(0, 0, size.width, size.height));
}
