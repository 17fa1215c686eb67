/*
 * Runs the banner's load cycle as a chain of keyed timers on the main run loop. A sequence start
 * fills queue_ from the provider strings, requestNewAdOfType moves providers into loading_, and
 * adapter reports come back through onMain and a short delay to handleReport, which shows a
 * banner, waits for the others or tries the next provider. Both showing a banner and running out
 * of providers schedule the next sequence. Pausing cancels every pending timer, so resuming has to
 * start or schedule a sequence itself. A report counts only while its provider is in loading_,
 * which is how late answers are dropped.
 */
#include "ads/banner/QZAdView.h"

#include "ads/networks/QZAdAdapterAdMob.h"
#include "ads/networks/QZAdAdapterAdam.h"
#include "ads/networks/QZAdAdapterDoMob.h"
#include "ads/networks/QZAdAdapterInMobi.h"
#include "ads/networks/QZAdAdapterMMedia.h"
#include "ads/networks/QZAdAdapterMoPub.h"
#include "ads/networks/QZAdAdapterNexage.h"
#include "ads/networks/QZAdAdapterPelmora.h"
#include "ads/networks/QZAdAdapteriAds.h"
#include "ads/banner/QZAdManager.h"
#include "ads/banner/QZAdProvider.h"
#include "ads/banner/QZAdViewDelegate.h"
#include "marketing/RiduZoviRido.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Error.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A text weight's integer (0 when negative or not a number); any other entry 0.
int weightOf(const platform::Value& entry) {
    if (!entry.isString())
        return 0;
    // strtol stops at the first character that is no digit, so "40%" gives 40. The cap of 1 << 30
    // keeps the result within int where long is wider.
    const long value = std::strtol(entry.string()->c_str(), nullptr, 10);
    return value < 0 ? 0 : static_cast<int>(std::min<long>(value, 1 << 30));
}

// Each key lets one kind of timer be cancelled without the others. kBounceKey is never cancelled
// alone: several reports can wait under it at once, and dropping them would lose another
// provider's result. They go only when everything is cancelled, in pause or the destructor.
constexpr const char* kSequenceKey = "sequence";
constexpr const char* kTimeoutKey = "timeout";
constexpr const char* kParallelWaitKey = "parallelWait";
constexpr const char* kBounceKey = "bounce";

} // namespace

std::vector<std::string> QZAdView::defaultProviders() {
    return {"iad", "inmobi", "admob", "millenialmedia"};
}

std::shared_ptr<QZAdView> QZAdView::initWithDelegate(
    std::weak_ptr<QZAdViewDelegate> delegate, std::weak_ptr<platform::ViewController> rootViewController,
    std::optional<std::vector<std::string>> adProviders, bool useDefaultAdsWhenOffline) {
    auto view = std::make_shared<QZAdView>();
    view->setFrame(isTablet() ? platform::Rect::make(0, 0, 728, 90) : platform::Rect::make(0, 0, 320, 50));
    view->delegate_ = std::move(delegate);
    // Stands for "was already paused", so a did-become-active notice that comes before any suspend
    // starts no sequence.
    view->pausedBeforeSuspend_ = true;
    view->setClipsToBounds(true);
    view->root_ = std::move(rootViewController);
    view->adAnimationEnabled_ = true;
    view->useDefaultAds_ = useDefaultAdsWhenOffline;
    view->searchString_ = "qzadview-" + std::to_string(reinterpret_cast<std::uintptr_t>(view.get()) % 100000);
    // The observers capture the view weakly, so the notification center does not keep it alive.
    // This needs a view already owned by a shared_ptr, which is why it happens here and not in a
    // constructor.
    std::weak_ptr<QZAdView> weak = view;
    auto& center = platform::NotificationCenter::defaultCenter();
    view->observers_.push_back(center.addObserver(weak, platform::kApplicationDidBecomeActiveNotification,
                                                  nullptr, [weak](const platform::Notification&) {
                                                      if (auto self = weak.lock())
                                                          self->becomeActive();
                                                  }));
    view->observers_.push_back(center.addObserver(weak, platform::kApplicationWillResignActiveNotification,
                                                  nullptr, [weak](const platform::Notification&) {
                                                      if (auto self = weak.lock())
                                                          self->suspend();
                                                  }));
    view->setNewAdProviders(std::move(adProviders));
    return view;
}

QZAdView::~QZAdView() {
    for (auto token : observers_)
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    // Takes the raw pointer: self() would throw here, since no shared_ptr owns the view any more.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    // The Nexage adapter is fetched as a shared instance, not made for this view, so its delegate
    // is cleared when the view goes.
    QZAdAdapterNexage::clearDelegate();
}

std::shared_ptr<QZAdView> QZAdView::self() {
    return std::static_pointer_cast<QZAdView>(shared_from_this());
}

void QZAdView::after(double delay, std::function<void()> fn, const char* key) {
    platform::RunLoop::main().performAfterDelay(self(), delay, std::move(fn), key);
}

void QZAdView::cancel(const char* key) {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, key);
}

std::shared_ptr<platform::ImageView> QZAdView::adLabel() const {
    return adLabel_ && adLabel_->superview() ? adLabel_ : nullptr;
}

// An empty list is kept as given; only a missing one is replaced by the defaults. Setting
// refreshParameters_ makes the next sequence fit the weights to the new list's length. A sequence
// already running keeps its queue.
void QZAdView::setNewAdProviders(std::optional<std::vector<std::string>> providers) {
    adProviders_ = providers.value_or(defaultProviders());
    if (useDefaultAds_)
        adProviders_.push_back(kDefaultProvider);
    refreshParameters_ = true;
}

void QZAdView::loadNewAd() {
    startNewAdLoadingSeqence();
}

// ---- the sequence

void QZAdView::startNewAdLoadingSeqence() {
    if (QZAdManager::getAdsSiteId("adam_id") && (!superview() || !rootViewController()))
        throw platform::NamedException("NSInternalInconsistencyException", kAdamPrecondition);
    // Holds the view until the method returns, even if something called below gives up the last
    // other reference.
    auto keepAlive = self();
    cancel(kSequenceKey);
    cancel(kTimeoutKey);
    // Recorded before the pause check, so a start refused while paused also counts as the last one
    // when becomeActive works out the time left.
    lastSequenceTime_ = platform::Clock::shared().now();
    if (adsPaused_ || suspended_)
        return;
    // Counts only sequences that get past the pause check. The value 1 is what allows a parallel
    // load.
    ++sequenceCount_;
    note("sequence");
    if (refreshParameters_) {
        refreshExtraAdParametersFromGrid();
        refreshParameters_ = false;
    }
    // Emptying loading_ cuts off the previous sequence: a report from one of its adapters no
    // longer finds a provider, unless that provider is asked again.
    loading_.clear();
    loaded_.clear();
    queue_.clear();
    const bool online = QZReachabilityObserver::sharedObserver()->hasInternetReachability();
    mopubFirst_ = true;
    // This pass queues the house default alone. Once it is shown, showAd clears both flags and
    // starts a sequence over the full list at once.
    if (shouldLoadDefaultAdFirst_ && !defaultFirst_) {
        defaultFirst_ = true;
        queue_.push_back(QZAdProvider::providerFromString(kDefaultProvider));
    } else {
        for (std::size_t i = 0; i < adProviders_.size(); ++i) {
            const std::string& entry = adProviders_[i];
            std::shared_ptr<QZAdProvider> provider;
            // The displayed provider is reused as an object, so its adapter is asked to load again
            // instead of a new one being made. Case is ignored because providerFromString ignores
            // it too.
            if (displayedAd_ && equalsIgnoringCase(displayedAd_->providerName(), entry))
                provider = displayedAd_;
            else
                provider = QZAdProvider::providerFromString(entry);
            if (!provider)
                continue;
            // The index is that of adProviders_, not of the queue, so a skipped string does not
            // shift the weights. With {iad, xyz, admob} and weights 5, 9, 1, xyz is dropped and
            // admob still gets 1.
            if (weights_ && i < weights_->size())
                provider->setProviderWeight((*weights_)[i]);
            if (online || provider->providerId() == QZAdProvider::kHouseDefault)
                queue_.push_back(provider);
        }
    }
    loadParallelAdProvidersInQueue();
}

// Values under a minimum are replaced by a default, not raised to the minimum: a timeout of 1
// becomes 10 while 2 stays 2, and a refresh of 10 becomes 30 while 11 stays 11. Runs only after
// setNewAdProviders, so later sequences keep these values.
void QZAdView::refreshExtraAdParametersFromGrid() {
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    const int timeout = grid->adLoadTimeoutInterval();
    loadTimeout_ = timeout < 2 ? 10 : timeout;
    const int refresh = grid->adRefreshInterval();
    refreshInterval_ = refresh < 11 ? 30 : refresh;
    const int parallel = grid->adParallelRequests();
    // Without Wi-Fi the count is 1, which loadParallelAdProvidersInQueue takes as one provider at
    // a time.
    parallelCount_ = parallel > 0 && QZReachabilityObserver::sharedObserver()->hasWifiInternetReachability()
                         ? parallel
                         : 1;
    const int wait = grid->adParallelWaitTime();
    parallelWait_ = wait < 2 ? 5 : wait;
    auto weights = grid->adProviderWeights();
    // With no weights from the grid, providers newly made for the queue keep weight 0, which
    // leaves the choice to list order.
    if (!weights) {
        weights_.reset();
        return;
    }
    std::vector<int> list;
    list.reserve(adProviders_.size() + 3);
    for (const auto& entry : *weights)
        list.push_back(weightOf(entry));
    // Providers without a weight get 0: weights 3, 1 for four providers become 3, 1, 0, 0. Those
    // with 0 are tried after the weighted ones have been used up.
    while (list.size() < adProviders_.size())
        list.push_back(0);
    weights_ = std::move(list);
}

void QZAdView::loadParallelAdProvidersInQueue() {
    // Parallel loading is kept to the first sequence and needs two queued providers, two weights
    // and a count of at least 2. Anything else goes one by one.
    if (sequenceCount_ != 1 || queue_.size() < 2 || !weights_ || weights_->size() < 2 || parallelCount_ < 2) {
        parallelMode_ = false;
        loadNextAdProviderInQueue();
        return;
    }
    int started = 0;
    // Takes providers from the front in list order; weights matter only later, among those that
    // filled. One that cannot start is dropped without using up a place.
    while (started < parallelCount_ && !queue_.empty()) {
        auto provider = queue_.front();
        queue_.erase(queue_.begin());
        if (requestNewAdOfType(provider))
            ++started;
    }
    // Set after the requests, which works because reports are handled only after kReportDelay. A
    // single start means the queue ran empty, so that load is treated as an ordinary one and needs
    // no wait timer.
    parallelMode_ = started >= 2;
    if (started >= 2)
        after(
            parallelWait_, [this] { parallelAdsReady(); }, kParallelWaitKey);
    else if (started == 0)
        noProviderStarted();
}

void QZAdView::loadNextAdProviderInQueue() {
    if (adsPaused_)
        return;
    while (auto provider = getAdProviderViaWeights(queue_)) {
        // Removed before the request, so a provider that refuses is not drawn again and the loop
        // ends once the queue is empty.
        queue_.erase(std::find(queue_.begin(), queue_.end(), provider));
        if (requestNewAdOfType(provider))
            return;
    }
    noProviderStarted();
}

// Reached when the queue has run out, or no parallel request could start. The next sequence is
// scheduled in either case, so a lack of ads does not stop the cycle.
void QZAdView::noProviderStarted() {
    after(
        kReportDelay,
        [this] {
            // isAdLoaded_ is not reset once a banner has been shown, so the delegate hears of a
            // missing fill only before the first banner.
            if (isAdLoaded_)
                return;
            note("nofill");
            if (auto delegate = delegate_.lock())
                delegate->QZAdDidFailToLoad(*this, platform::Error::make(kNoFillDomain, 1));
        },
        kBounceKey);
    scheduleNewAdRefresh();
}

// Draws r below the sum of the weights and returns the first provider whose running total exceeds
// it. With weights 3, 0, 1 the sum is 4: r of 0 to 2 picks the first, r of 3 the third. If no
// weight is positive the front one is taken: the next in list order for queue_, the first to fill
// for loaded_. Null comes only from an empty list.
std::shared_ptr<QZAdProvider> QZAdView::getAdProviderViaWeights(const ProviderList& list) {
    std::uint64_t sum = 0;
    for (const auto& provider : list)
        sum += static_cast<std::uint64_t>(std::max(0, provider->providerWeight()));
    if (sum > 0) {
        const std::uint64_t r = platform::Random::shared().next32() % sum;
        std::uint64_t total = 0;
        for (const auto& provider : list) {
            if (provider->providerWeight() <= 0)
                continue;
            total += static_cast<std::uint64_t>(provider->providerWeight());
            if (r < total)
                return provider;
        }
    }
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<QZBaseAdAdapter> QZAdView::makeAdapter(const std::shared_ptr<QZAdProvider>& provider) {
    // Passed weakly, since the view already owns the adapter through its provider and a strong
    // reference back would form a cycle.
    std::weak_ptr<QZAdAdapterDelegate> me = std::static_pointer_cast<QZAdAdapterDelegate>(self());
    switch (provider->providerId()) {
    case QZAdProvider::kIAd:
        return std::make_shared<QZAdAdapteriAds>(me);
    case QZAdProvider::kInMobi:
        return std::make_shared<QZAdAdapterInMobi>(me);
    case QZAdProvider::kMillennialMedia:
        return std::make_shared<QZAdAdapterMMedia>(me);
    case QZAdProvider::kHouseAd:
    case QZAdProvider::kHouseAdPost:
    case QZAdProvider::kHouseDefault: {
        auto adapter = std::make_shared<QZAdAdapterPelmora>(me);
        // All house ids share this adapter class, so it is given the provider, which carries the
        // id and any address.
        adapter->setAdProviderObj(provider);
        return adapter;
    }
    case QZAdProvider::kAdMob:
        return std::make_shared<QZAdAdapterAdMob>(me);
    case QZAdProvider::kNexage:
        return QZAdAdapterNexage::getSharedInstanceWithDelegate(me);
    case QZAdProvider::kDomob:
        return std::make_shared<QZAdAdapterDoMob>(me);
    case QZAdProvider::kMoPub: {
        // Only the first MoPub adapter made in a sequence is given true; startNewAdLoadingSeqence
        // sets the flag again.
        auto adapter = std::make_shared<QZAdAdapterMoPub>(me, sequenceCount_, mopubFirst_);
        mopubFirst_ = false;
        return adapter;
    }
    case QZAdProvider::kAdam:
        return std::make_shared<QZAdAdapterAdam>(me);
    default:
        // Some names in the provider table, such as youmi with id 8, have no adapter here. The
        // null makes requestNewAdOfType return false and the caller moves on.
        return nullptr;
    }
}

bool QZAdView::requestNewAdOfType(const std::shared_ptr<QZAdProvider>& provider) {
    auto previous = provider->adAdapter();
    auto adapter = previous ? previous : makeAdapter(provider);
    if (!adapter)
        return false;
    // Stored before the load because addAdToView takes the banner's view from the provider's
    // adapter.
    provider->setAdAdapter(adapter);
    if (adapter->shouldAddAdViewBeforeLoad())
        addAdToView(provider, adAnimationEnabled_);
    if (!adapter->loadNewAd()) {
        // Puts back what was there before: the old adapter for the displayed provider, null for a
        // new one.
        provider->setAdAdapter(previous);
        return false;
    }
    // A list that repeats the displayed entry queues the same object twice, and a second copy here
    // would wait for a report that the first had already used up.
    if (std::find(loading_.begin(), loading_.end(), provider) == loading_.end())
        loading_.push_back(provider);
    // All loading providers share one timeout, restarted by each request, so in a parallel load it
    // runs from the last one started.
    cancel(kTimeoutKey);
    after(
        loadTimeout_, [this] { adProviderLoadAdTimeout(); }, kTimeoutKey);
    return true;
}

std::shared_ptr<QZAdProvider>
QZAdView::loadingProviderOf(const std::shared_ptr<QZBaseAdAdapter>& adapter) const {
    auto found = std::find_if(loading_.begin(), loading_.end(),
                              [&](const auto& provider) { return provider->adAdapter() == adapter; });
    return found == loading_.end() ? nullptr : *found;
}

// ---- adapter reports

void QZAdView::onMain(QZBaseAdAdapter& adapter,
                      void (QZAdView::*handler)(const std::shared_ptr<QZBaseAdAdapter>&)) {
    // The strong reference keeps the adapter alive until a posted report has run. The view is
    // captured weakly instead, and if it has gone the report is dropped.
    auto from = std::static_pointer_cast<QZBaseAdAdapter>(adapter.shared_from_this());
    if (platform::RunLoop::isMainThread()) {
        (this->*handler)(from);
        return;
    }
    // Moved to the main run loop without waiting for it.
    std::weak_ptr<QZAdView> weak = std::static_pointer_cast<QZAdView>(shared_from_this());
    platform::RunLoop::main().post([weak, from, handler] {
        if (auto self = weak.lock())
            ((*self).*handler)(from);
    });
}

void QZAdView::QZAdDidLoad(QZBaseAdAdapter& adapter) {
    onMain(adapter, &QZAdView::adapterLoaded);
}

void QZAdView::QZAdDidFailToLoad(QZBaseAdAdapter& adapter, const std::optional<platform::Error>&) {
    onMain(adapter, &QZAdView::adapterFailed);
}

void QZAdView::QZAdWillPresentModalView(QZBaseAdAdapter& adapter) {
    onMain(adapter, &QZAdView::adapterWillPresent);
}

void QZAdView::QZAdDidDismissModalView(QZBaseAdAdapter& adapter) {
    onMain(adapter, &QZAdView::adapterDidDismiss);
}

// The delay also covers an adapter that reports from inside its own loadNewAd: by the time
// handleReport runs, requestNewAdOfType has returned and the provider is in loading_.
void QZAdView::adapterLoaded(const std::shared_ptr<QZBaseAdAdapter>& adapter) {
    after(
        kReportDelay, [this, adapter] { handleReport(adapter, true); }, kBounceKey);
}

void QZAdView::adapterFailed(const std::shared_ptr<QZBaseAdAdapter>& adapter) {
    after(
        kReportDelay, [this, adapter] { handleReport(adapter, false); }, kBounceKey);
}

void QZAdView::handleReport(const std::shared_ptr<QZBaseAdAdapter>& adapter, bool loaded) {
    // Reports while paused, and of providers no longer loading (a late banner), are ignored.
    auto provider = loadingProviderOf(adapter);
    // A null provider means the adapter has already reported, timed out or belongs to an earlier
    // sequence.
    if (adsPaused_ || !provider)
        return;
    if (loaded && parallelMode_)
        loaded_.push_back(provider);
    loading_.erase(std::find(loading_.begin(), loading_.end(), provider));
    // In a parallel load the others are still awaited. The last report ends the wait early,
    // without the kParallelWaitKey timer.
    if (!loading_.empty())
        return;
    cancel(kTimeoutKey);
    if (parallelMode_)
        parallelAdsReady();
    else if (loaded)
        after(
            kReportDelay, [this, provider] { showAd(provider); }, kBounceKey);
    else
        loadNextAdProviderInQueue();
}

void QZAdView::adProviderLoadAdTimeout() {
    // The networks are not told: a banner they deliver later finds its provider no longer loading.
    for (auto it = loading_.rbegin(); it != loading_.rend(); ++it) {
        note("timeout", (*it)->providerName());
        // adapterFailed only schedules the report, so loading_ does not change under this loop.
        // Each provider then leaves it in handleReport like one whose network had failed.
        if (auto adapter = (*it)->adAdapter())
            adapterFailed(adapter);
    }
}

void QZAdView::parallelAdsReady() {
    // Called by the wait timer or by the last report, whichever comes first; clearing
    // parallelMode_ turns a second call into a no-op.
    cancel(kParallelWaitKey);
    if (!parallelMode_ || adsPaused_)
        return;
    parallelMode_ = false;
    // Providers still loading lose their turn here, as a later report will not find them.
    loading_.clear();
    if (auto chosen = getAdProviderViaWeights(loaded_))
        after(
            kReportDelay, [this, chosen] { showAd(chosen); }, kBounceKey);
    else
        loadNextAdProviderInQueue();
}

// ---- showing

void QZAdView::showAd(const std::shared_ptr<QZAdProvider>& provider) {
    if (!provider->adAdapter())
        return;
    displayedAd_ = provider;
    // Scheduled before the delegate is told, so a pause made in that callback cancels this timer
    // as well.
    scheduleNewAdRefresh();
    isAdLoaded_ = true;
    note("shown", provider->providerName());
    addAdToView(provider, adAnimationEnabled_ && !defaultFirst_);
    if (auto delegate = delegate_.lock())
        delegate->QZAdDidLoad(*this);
    if (defaultFirst_) {
        // Both flags must be cleared before the restart, or the default banner would be queued
        // alone again. The restart also replaces the refresh timer set above.
        defaultFirst_ = false;
        shouldLoadDefaultAdFirst_ = false;
        startNewAdLoadingSeqence();
    }
}

void QZAdView::addAdToView(const std::shared_ptr<QZAdProvider>& provider, bool animated) {
    auto adapter = provider->adAdapter();
    auto adView = adapter ? adapter->getAdView() : nullptr;
    // This also takes off the ad label, which showAdLabelIfNeeded adds back if it is still wanted.
    // When the adapter has no view, the slot is left empty and the delegate is not told.
    for (const auto& subview : subviews())
        if (subview != adView)
            subview->removeFromSuperview();
    if (!adView)
        return;
    setTransform(platform::AffineTransform::identity());
    const bool landscape = platform::isLandscape(platform::Application::shared().statusBarOrientation());
    auto frame = this->frame();
    // Only the size changes; the origin stays where the owner placed the view.
    frame.size = adapter->getMaxAdSize(isTablet(), landscape).size;
    setFrame(frame);
    // A banner already in the view, because it was added before its load or belongs to a reused
    // adapter, is put at the origin without sliding again.
    if (!animated || adView->superview()) {
        auto adFrame = adView->frame();
        adFrame.origin = {0, 0};
        adView->setFrame(adFrame);
        showAdLabelIfNeeded(provider);
        if (!adView->superview())
            addSubview(adView);
    } else {
        auto adFrame = adView->frame();
        const double h = adFrame.size.height;
        showAdLabelIfNeeded(provider);
        auto label = adLabel();
        double direction = 0;
        // The banner starts one height outside its place and slides back by the same amount. With
        // height 50 and y 0, a bottom banner starts at 50 and moves by -50; a top one starts at
        // -50 and moves by +50, taking the label with it.
        if (bottomAdPosition_) {
            if (adFrame.origin.y < h) {
                adFrame.origin.y += h;
                direction = -1;
            }
        } else if (adFrame.origin.y >= -10) {
            adFrame.origin.y -= h;
            if (label) {
                auto labelFrame = label->frame();
                labelFrame.origin.y -= h;
                label->setFrame(labelFrame);
            }
            direction = 1;
        }
        // The starting frame is set before the view is added, so the banner does not appear in its
        // final place first.
        adView->setFrame(adFrame);
        addSubview(adView);
        platform::View::animate(kSlideInDuration, [adView, label, h, direction] {
            auto f = adView->frame();
            f.origin.y += h * direction;
            adView->setFrame(f);
            if (label) {
                auto lf = label->frame();
                lf.origin.y += h * direction;
                label->setFrame(lf);
            }
        });
    }
    // A banner added before its load passes here twice, once at the request and again from showAd.
    if (auto delegate = delegate_.lock())
        delegate->QZAdWillAppear(*this);
}

void QZAdView::showAdLabelIfNeeded(const std::shared_ptr<QZAdProvider>& provider) {
    if (bottomAdPosition_)
        return;
    auto delegate = delegate_.lock();
    // Without a delegate there is no label.
    bool show = delegate && delegate->QZAdShouldShowAdLabel(*this);
    if (provider->providerId() == QZAdProvider::kHouseDefault && defaultAdHasNoAdLabel_)
        show = false;
    if (!show) {
        if (adLabel_)
            adLabel_->removeFromSuperview();
        return;
    }
    if (!adLabel_) {
        auto image = QZUtils::universalImageNamed("QZAds.bundle/ad_label.png");
        if (!image)
            return;
        adLabel_ = platform::ImageView::createWithImage(image);
    }
    if (!adLabel_->superview())
        addSubview(adLabel_);
    auto labelFrame = adLabel_->frame();
    // The label sits just below the view's own area, which is why clipping is switched off. The
    // height is the banner's, so addAdToView must set the frame before calling this.
    labelFrame.origin = {0, frame().size.height};
    adLabel_->setFrame(labelFrame);
    setClipsToBounds(false);
}

void QZAdView::scheduleNewAdRefresh() {
    // Leaves at most one start pending, so refreshes do not pile up.
    cancel(kSequenceKey);
    after(
        refreshInterval_, [this] { startNewAdLoadingSeqence(); }, kSequenceKey);
}

// ---- pauses

void QZAdView::pause() {
    adsPaused_ = true;
    // Drops waiting reports and timeouts too, so a load under way is not picked up again; the next
    // sequence asks anew.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

void QZAdView::suspend() {
    // Read before pause() sets the flag. If the owner had already paused the view, true is
    // recorded, and becomeActive then leaves it paused.
    pausedBeforeSuspend_ = adsPaused_;
    pause();
    suspended_ = true;
}

void QZAdView::becomeActive() {
    suspended_ = false;
    if (pausedBeforeSuspend_)
        return;
    adsPaused_ = false;
    // Waits only for the rest of the interval: with a refresh of 30 and a last start 12 seconds
    // ago, the next comes in 18. If the interval has passed, or the clock was set back, a sequence
    // starts at once.
    const double elapsed = platform::Clock::shared().now() - lastSequenceTime_;
    if (elapsed > 0 && elapsed < refreshInterval_)
        after(
            refreshInterval_ - elapsed, [this] { startNewAdLoadingSeqence(); }, kSequenceKey);
    else
        startNewAdLoadingSeqence();
}

void QZAdView::pauseAutorefresh() {
    // Without this check a second call would record the view as already paused.
    if (!adsPaused_)
        suspend();
}

void QZAdView::resumeAutorefresh() {
    if (!adsPaused_)
        return;
    // Overrides the recorded state, so that becomeActive does not return early.
    pausedBeforeSuspend_ = false;
    becomeActive();
}

void QZAdView::adapterWillPresent(const std::shared_ptr<QZBaseAdAdapter>&) {
    auto keepAlive = self();
    pause();
    if (auto delegate = delegate_.lock())
        delegate->QZAdWillPresentModalView(*this);
}

void QZAdView::adapterDidDismiss(const std::shared_ptr<QZBaseAdAdapter>&) {
    auto keepAlive = self();
    // If the application went inactive while the full-screen view was open, the pause stays until
    // becomeActive. That suspend recorded the view as paused, so the flag is cleared below to let
    // becomeActive resume.
    if (!suspended_)
        adsPaused_ = false;
    pausedBeforeSuspend_ = false;
    if (auto delegate = delegate_.lock())
        delegate->QZAdDidDismissModalView(*this);
    after(
        kReportDelay, [this] { startNewAdLoadingSeqence(); }, kSequenceKey);
}

// ---- questions

std::shared_ptr<platform::ViewController> QZAdView::QZAdRootViewControllerForAdAdapter(QZBaseAdAdapter&) {
    // Null once the controller is gone, as the view holds it only weakly.
    return rootViewController();
}

bool QZAdView::QZIsBottomAdPosition(QZBaseAdAdapter&) {
    return bottomAdPosition_;
}

std::optional<std::vector<std::string>> QZAdView::QZAdDefaultImageNames(QZBaseAdAdapter&) {
    auto delegate = delegate_.lock();
    return delegate ? delegate->QZAdDefaultImageNames(*this) : std::nullopt;
}

void QZAdView::QZAdDefaultAction(QZBaseAdAdapter&) {
    if (auto delegate = delegate_.lock())
        delegate->QZAdDefaultAction(*this);
}

std::optional<platform::Dictionary> QZAdView::QZAdRequestParameters(QZBaseAdAdapter&) {
    auto delegate = delegate_.lock();
    if (!delegate)
        return std::nullopt;
    return delegate->QZAdRequestParameters(*this);
}

// False when there is no delegate to ask.
bool QZAdView::QZAdRequestIsChildDirected(QZBaseAdAdapter&) {
    auto delegate = delegate_.lock();
    return delegate && delegate->QZAdIsChildDirected(*this);
}

bool QZAdView::QZAdClickWithAppLink(const std::string& url, QZBaseAdAdapter&) {
    if (auto delegate = delegate_.lock())
        delegate->QZAdClickWithAppLink(url, *this);
    // The answer is true whether or not a delegate was there to take the url.
    return true;
}
