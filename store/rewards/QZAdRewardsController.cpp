/*
 * Runs a waterfall of rewarded-video adapters: the configured ids become a queue, and adapters are
 * asked in turn until one accepts a load. That load then ends in a ready report, a failure or a
 * timeout, and the last two move on to the next adapter. Adapter reports arrive through the
 * adRewards methods, which first move themselves to the main thread; ready and failure reports
 * count only from the current provider. Rewards and dismissals go on to the delegate, and a
 * dismissal schedules the next waterfall. Without ids from setAdProviders a load request is only
 * counted.
 */
#include "store/rewards/QZAdRewardsController.h"

#include "store/rewards/AdRewardsControllerDelegate.h"
#include "store/rewards/QZAdRewardsHyprMX.h"
#include "store/rewards/QZAdRewardsProviderBase.h"
#include "store/rewards/QZAdRewardsSponsorPay.h"
#include "store/rewards/QZAdRewardsSupersonicAds.h"
#include "store/rewards/QZAdRewardsVungle.h"
#include "store/StoreDevice.h"
#include "store/StoreGlobals.h"

#include "platform/core/ValueObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controllers/ViewController.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kTimeoutKey = "adProviderLoadAdTimeout";
constexpr const char* kNextWaterfallKey = "loadNewRewardedAd";

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // Sizes are compared first because this form of std::equal reads as many characters from b as
    // a has. The unsigned char parameters keep std::tolower defined for characters above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::shared_ptr<AdRewardsControllerDelegate> rewardsDelegate(const std::weak_ptr<platform::Object>& delegate) {
    // Null both when the delegate is gone and when it does not implement the interface, so callers
    // need a single test.
    return std::dynamic_pointer_cast<AdRewardsControllerDelegate>(delegate.lock());
}

} // namespace

std::shared_ptr<QZAdRewardsController> QZAdRewardsController::sharedController() {
    // A reference to the slot in StoreGlobals, so the assignment below stores the controller there
    // for later callers.
    auto& shared = StoreGlobals::shared().adRewardsController;
    if (!shared) {
        shared = std::make_shared<QZAdRewardsController>();
        shared->setAdProviders({});
    }
    return shared;
}

std::string QZAdRewardsController::getCurrencyName() {
    return "toothpastes";
}

bool QZAdRewardsController::isAdRewardsPack(const std::string& packId) {
    // Case is ignored, so "hyprmx" matches. "FlurryClips" counts as a rewards pack here, although
    // makeProvider builds no adapter for it.
    for (const char* provider : {"SupersonicAds", "HyprMX", "SponsorPay", "FlurryClips"})
        if (sameIgnoringCase(packId, provider))
            return true;
    return false;
}

QZAdRewardsController::~QZAdRewardsController() {
    // No key is given, since both the load timeout and the next waterfall are scheduled on this
    // object.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

std::shared_ptr<QZAdRewardsController> QZAdRewardsController::self() {
    return std::static_pointer_cast<QZAdRewardsController>(shared_from_this());
}

void QZAdRewardsController::note(const std::string& event, const QZAdRewardsProviderBase* provider) {
    // A null provider, or one without an id, is reported as an empty string.
    if (observer_)
        observer_(event, provider ? provider->providerId().value_or("") : std::string());
}

void QZAdRewardsController::setAdProviders(std::vector<std::string> providerIds) {
    // Only the id list changes; a queue already built runs on until loadNewRewardedAd rebuilds it.
    adProviders_ = std::move(providerIds);
    checkForRewardIfOneIsPending();
}

bool QZAdRewardsController::isAdProviderEnabled(const std::optional<std::string>& providerId) const {
    if (!providerId)
        return false;
    return std::any_of(adProviders_.begin(), adProviders_.end(),
                       [&](const std::string& id) { return sameIgnoringCase(id, *providerId); });
}

bool QZAdRewardsController::checkForRewardIfOneIsPending() {
    if (!isAdProviderEnabled(QZAdRewardsSponsorPay::kProviderId) || !QZAdRewardsSponsorPay::isRewardPending())
        return false;
    // This check runs beside the waterfall on the same shared adapter that makeProvider hands out.
    // It may come before any waterfall, so id, delegate and default amount are set here too.
    auto sponsorPay = QZAdRewardsSponsorPay::sharedSponsorPay();
    sponsorPay->setProviderId(QZAdRewardsSponsorPay::kProviderId);
    sponsorPay->setDelegate(self());
    sponsorPay->updateAmountRewardedDefaultFromPack();
    sponsorPay->startCheckingForRewards();
    rewardsCheckObject_ = sponsorPay;
    return true;
}

void QZAdRewardsController::notifyStateChange() {
    // Holds the controller through both calls, as a listener may drop the last other reference.
    auto keepAlive = self();
    if (auto delegate = rewardsDelegate(delegate_))
        delegate->adRewardsStateChanged();
    platform::NotificationCenter::defaultCenter().post(kStateChangeNotification, keepAlive);
}

// Returns null for an id that cannot be served, and loadNewRewardedAd leaves it out of the queue.
// The adapter gets the canonical id whatever the case of the configured one.
std::shared_ptr<QZAdRewardsProviderBase> QZAdRewardsController::makeProvider(const std::string& id) {
    std::shared_ptr<QZAdRewardsProviderBase> provider;
    std::string canonical;
    if (sameIgnoringCase(id, QZAdRewardsSupersonicAds::kProviderId)) {
        if (StoreDevice::isTabletFamily())
            return nullptr;
        provider = QZAdRewardsProviderBase::initWithRewardsDelegate<QZAdRewardsSupersonicAds>(self());
        canonical = QZAdRewardsSupersonicAds::kProviderId;
    } else if (sameIgnoringCase(id, QZAdRewardsSponsorPay::kProviderId)) {
        provider = QZAdRewardsSponsorPay::sharedSponsorPay();
        provider->setDelegate(self());
        canonical = QZAdRewardsSponsorPay::kProviderId;
    } else if (sameIgnoringCase(id, QZAdRewardsHyprMX::kProviderId)) {
        provider = QZAdRewardsProviderBase::initWithRewardsDelegate<QZAdRewardsHyprMX>(self());
        canonical = QZAdRewardsHyprMX::kProviderId;
    } else if (sameIgnoringCase(id, QZAdRewardsVungle::kProviderId)) {
        provider = QZAdRewardsProviderBase::initWithRewardsDelegate<QZAdRewardsVungle>(self());
        canonical = QZAdRewardsVungle::kProviderId;
    } else {
        // "AdColony", "BrightRoll", "FlurryClips" and unknown ids have no adapter.
        return nullptr;
    }
    provider->setProviderId(canonical);
    provider->updateAmountRewardedDefaultFromPack();
    return provider;
}

void QZAdRewardsController::loadNewRewardedAd() {
    // Counted before the empty check, so requests made without any providers are included.
    ++loadRequestCount_;
    if (adProviders_.empty())
        return;
    auto keepAlive = self();
    isLoadNewAdStartSeq_ = true;
    // Listeners hear that the old video is gone before the queue is rebuilt.
    if (isAdReady_) {
        isAdReady_ = false;
        notifyStateChange();
    }
    queue_.clear();
    for (const auto& id : adProviders_)
        if (auto provider = makeProvider(id))
            queue_.push_back(std::move(provider));
    // Restarted for each waterfall so that its end can tell an empty queue from one that was used
    // up.
    askedInWaterfall_ = 0;
    loadNextAdProviderInQueue();
    isLoadNewAdStartSeq_ = false;
    notifyStateChange();
}

// With SupersonicAds, HyprMX and Vungle configured on a tablet, the queue holds HyprMX and Vungle.
// If HyprMX refuses, it is noted as "refused" and the loop goes on; if Vungle accepts, the timeout
// starts and askedInWaterfall_ is 2. Should Vungle fail later, this method runs again, finds the
// queue empty and notes "exhausted".
void QZAdRewardsController::loadNextAdProviderInQueue() {
    while (!queue_.empty()) {
        currentProvider_ = queue_.front();
        queue_.pop_front();
        ++askedInWaterfall_;
        // Kept for the call: the adapter may be released by what its load sets off.
        auto provider = currentProvider_;
        if (provider->loadAd()) {
            note("loading", provider.get());
            scheduleAdLoadTimeout();
            notifyStateChange();
            return;
        }
        note("refused", provider.get());
    }
    note(askedInWaterfall_ == 0 ? "no provider" : "exhausted", nullptr);
    notifyStateChange();
}

void QZAdRewardsController::scheduleAdLoadTimeout() {
    // Leaves at most one timeout pending. It also clears isAdLoading_, so the flag must be set
    // after it.
    cancelAdLoadTimeout();
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kLoadTimeout, [this] { adProviderLoadAdTimeout(); },
                                                kTimeoutKey);
    isAdLoading_ = true;
}

void QZAdRewardsController::cancelAdLoadTimeout() {
    isAdLoading_ = false;
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kTimeoutKey);
}

void QZAdRewardsController::adProviderLoadAdTimeout() {
    // The local copy keeps the provider alive while failedToLoad replaces currentProvider_.
    if (auto provider = currentProvider_)
        failedToLoad(*provider, "timeout");
}

// True means the report was posted and the caller must return at once; the posted call repeats it
// on the main thread, where this answers false. The lambda holds controller and provider, so the
// provider reference captured by the callers stays valid until it runs.
bool QZAdRewardsController::postedToMainThread(QZAdRewardsProviderBase& provider,
                                               std::function<void(QZAdRewardsController&)> call) {
    if (platform::RunLoop::isMainThread())
        return false;
    auto keptSelf = self();
    auto keptProvider = provider.shared_from_this();
    platform::RunLoop::main().post([keptSelf, keptProvider, call = std::move(call)] { call(*keptSelf); });
    return true;
}

void QZAdRewardsController::adRewardsAdReady(QZAdRewardsProviderBase& provider) {
    if (postedToMainThread(provider, [&provider](QZAdRewardsController& c) { c.adRewardsAdReady(provider); }))
        return;
    // A provider that already timed out may still report. If HyprMX timed out and Vungle is now
    // current, a late ready from HyprMX is only noted and Vungle's timeout keeps running.
    if (&provider != currentProvider_.get()) {
        note("ignored ready", &provider);
        return;
    }
    auto keepAlive = self();
    // Otherwise the timeout would fire later and fail a provider that is ready.
    cancelAdLoadTimeout();
    isAdReady_ = true;
    note("ready", &provider);
    notifyStateChange();
}

void QZAdRewardsController::adRewardsAdFailedToLoad(QZAdRewardsProviderBase& provider) {
    if (postedToMainThread(provider, [&provider](QZAdRewardsController& c) { c.adRewardsAdFailedToLoad(provider); }))
        return;
    if (&provider != currentProvider_.get()) {
        note("ignored failure", &provider);
        return;
    }
    failedToLoad(provider, "failed");
}

// Shared by reported failures and timeouts, which differ only in the noted event. The provider is
// held because loading the next one overwrites currentProvider_.
void QZAdRewardsController::failedToLoad(QZAdRewardsProviderBase& provider, const char* event) {
    auto keepAlive = self();
    auto keptProvider = provider.shared_from_this();
    cancelAdLoadTimeout();
    note(event, &provider);
    // The provider that reported ready has nothing now: the ready state must not outlive it, or the
    // screens would offer a video nobody can show (and no dismissal would ever start a new load).
    if (isAdReady_) {
        isAdReady_ = false;
        notifyStateChange();
    }
    loadNextAdProviderInQueue();
    // cancelAdLoadTimeout cleared the flag above, so it is set here only if a further provider
    // accepted its load.
    if (!isAdLoading_)
        notifyStateChange();
}

void QZAdRewardsController::adRewardsAdRewardComplete(QZAdRewardsProviderBase& provider, int amount) {
    if (postedToMainThread(provider,
                           [&provider, amount](QZAdRewardsController& c) { c.adRewardsAdRewardComplete(provider, amount); }))
        return;
    // Whoever reports: a pending-reward check may pay while another provider is current.
    auto keptProvider = provider.shared_from_this();
    if (auto delegate = rewardsDelegate(delegate_))
        delegate->adRewardsAdRewardComplete(amount, provider);
}

void QZAdRewardsController::adRewardsAdDissmised(QZAdRewardsProviderBase& provider) {
    if (postedToMainThread(provider, [&provider](QZAdRewardsController& c) { c.adRewardsAdDissmised(provider); }))
        return;
    auto keepAlive = self();
    // Tells the delegate and the notification's observers that a new load is coming, scheduled
    // below after kNextWaterfallDelay.
    const bool loadFollows = true;
    if (auto delegate = rewardsDelegate(delegate_))
        delegate->adRewardsAdDissmised(loadFollows);
    platform::NotificationCenter::defaultCenter().post(kAdDismissedNotification,
                                                       platform::ValueObject::make(loadFollows));
    // Each dismissal schedules its own waterfall; a later one rebuilds the queue of an earlier.
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kNextWaterfallDelay,
                                                [this] { loadNewRewardedAd(); }, kNextWaterfallKey);
}

std::shared_ptr<platform::ViewController> QZAdRewardsController::fullScreenAdControllerParent() {
    // Held weakly, so this is null once the screen is gone.
    return fullScreenAdViewControllerParent_.lock();
}

bool QZAdRewardsController::displayLoadedAd(const std::shared_ptr<platform::ViewController>& parent) {
    if (!isAdReady_ || !currentProvider_)
        return false;
    // Stored before displayAd so that fullScreenAdControllerParent already answers with it during
    // the call. isAdReady_ stays set after showing; the next waterfall or a failure clears it.
    fullScreenAdViewControllerParent_ = parent;
    auto provider = currentProvider_;
    const bool shown = provider->displayAd();
    if (shown)
        note("shown", provider.get());
    return shown;
}

int QZAdRewardsController::getAvailableAmountRewarded() const {
    // Zero while a provider is still loading, even if it has a default amount.
    if (!isAdReady_ || !currentProvider_)
        return 0;
    return currentProvider_->getAmountRewarded();
}

std::optional<std::string> QZAdRewardsController::getAvailableAmountRewardedString() const {
    // The override wins even without a provider. Otherwise a current provider that is not ready
    // gives its text for the amount 0, and no provider gives no text.
    if (amountTextOverride_)
        return amountTextOverride_;
    if (!currentProvider_)
        return std::nullopt;
    return currentProvider_->getAmountRewardedStringForAmount(getAvailableAmountRewarded());
}
