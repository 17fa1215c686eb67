/*
 * Carries the adapters' reports to a weakly held delegate and supplies the defaults the adapters
 * share. Each report fetches the delegate under the mutex but calls it after the mutex is free,
 * and ends silently once the delegate is gone. The run loop helpers keep the provider alive until
 * their work has run.
 */
#include "store/rewards/QZAdRewardsProviderBase.h"

#include "store/purchase/PurchasePacks.h"
#include "store/rewards/QZAdRewardsDelegate.h"
#include "marketing/tembrel/QZTembrel.h"

#include "platform/core/Format.h"
#include "platform/foundation/threads/RunLoop.h"

namespace {

// The pack's reward when the maker's server decides the amount.
constexpr int kServerDecidesAmount = -1;

} // namespace

std::string QZAdRewardsProviderBase::getAmountRewardedStringForAmount(int amount) const {
    return platform::format("%d", amount);
}

// A pack amount of 5 is taken as 5 and -1 becomes 1; 0, which a missing pack table also gives,
// keeps the earlier default.
void QZAdRewardsProviderBase::updateAmountRewardedDefaultFromPack() {
    if (!providerId_)
        return;
    const auto packs = PurchasePacks::sharedPacks();
    const int amount = packs ? packs->getRewardAmountForPackId(*providerId_) : 0;
    if (amount > 0)
        amountRewardedDefault_ = amount;
    else if (amount == kServerDecidesAmount)
        amountRewardedDefault_ = 1;
}

// The returned pointer keeps the delegate alive while the caller uses it, even if its last other
// owner lets go meanwhile.
std::shared_ptr<QZAdRewardsDelegate> QZAdRewardsProviderBase::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void QZAdRewardsProviderBase::setDelegate(std::weak_ptr<QZAdRewardsDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

void QZAdRewardsProviderBase::reportReady() {
    if (auto d = delegate())
        d->adRewardsAdReady(*this);
}

void QZAdRewardsProviderBase::reportFailed() {
    if (auto d = delegate())
        d->adRewardsAdFailedToLoad(*this);
}

void QZAdRewardsProviderBase::reportReward(int amount) {
    if (auto d = delegate())
        d->adRewardsAdRewardComplete(*this, amount);
}

void QZAdRewardsProviderBase::reportDismissed() {
    if (auto d = delegate())
        d->adRewardsAdDissmised(*this);
}

void QZAdRewardsProviderBase::reportReadyAfter(double seconds) {
    // The perform keeps this provider alive until it runs, as the delayed report did.
    auto self = std::static_pointer_cast<QZAdRewardsProviderBase>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(self, seconds, [self] { self->reportReady(); }, "reportReady");
}

std::shared_ptr<platform::ViewController> QZAdRewardsProviderBase::parentController() const {
    auto d = delegate();
    return d ? d->fullScreenAdControllerParent() : nullptr;
}

// On the main thread fn has finished when this returns; elsewhere it runs later, and the captured
// self keeps a plain this inside fn valid.
void QZAdRewardsProviderBase::onMainThread(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread()) {
        fn();
        return;
    }
    platform::RunLoop::main().post([self = shared_from_this(), fn = std::move(fn)] { fn(); });
}

std::string QZAdRewardsProviderBase::userId() {
    return QZTembrel::getAppUUIDShort();
}
