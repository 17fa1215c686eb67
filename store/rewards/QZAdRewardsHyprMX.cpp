/*
 * Turns one HyprMX display request at a time into ready, failed, reward and dismissed reports. A
 * load replaces the held request, the network's answer fills in the offer, and showing needs both.
 * Request and offer are dropped together, so an offer left from an earlier load is not shown or
 * priced again.
 */
#include "store/rewards/QZAdRewardsHyprMX.h"

#include "store/rewards/AdRewardsNetworkState.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/rewards/QZAdRewardsProviderKeys.h"

#include "platform/device/DeviceProfile.h"

QZAdRewardsHyprMX::~QZAdRewardsHyprMX() {
    removeRequest();
}

bool QZAdRewardsHyprMX::loadAd() {
    const auto propertyId = QZAdRewardsProviderKeys::getHyprMXPropertyID();
    const auto distributionId = QZAdRewardsProviderKeys::getHyprMXDistributionID();
    if (!platform::DeviceProfile::current().offers(platform::DeviceProfile::kJSONSerialization) || !propertyId ||
        !distributionId || amountRewardedDefault() <= 0)
        return false;
    manager_ = platform::HyprMXManager::sharedManager();
    auto& state = AdRewardsNetworkState::shared();
    // The flag lives in the shared network state, so another adapter instance skips this block and
    // keeps the reward already set.
    if (!state.hyprMXInitialised) {
        // The amount of the run's first load holds for the whole run.
        state.hyprMXInitialised = true;
        platform::HyprMXReward reward;
        reward.rewardId = 0;
        // With a default of 4, one unit is worth 1.0 / 4 = 0.25 dollars; the check above keeps the
        // divisor above zero.
        reward.valueInDollars = static_cast<float>(1.0 / amountRewardedDefault());
        reward.maxQuantity = kMaxRewardQuantity;
        reward.title = QZAdRewardsController::getCurrencyName();
        manager_->setRewards({reward});
        manager_->initialize(*distributionId, *propertyId, userId());
    }
    // Clears the offer as well as the request, so displayAd refuses until the new request is
    // answered.
    removeRequest();
    mxRequest_ = manager_->addDisplayRequest(std::static_pointer_cast<QZAdRewardsHyprMX>(shared_from_this()));
    return true;
}

void QZAdRewardsHyprMX::requestCanDisplayOffer(platform::HyprMXDisplayRequest& request,
                                               const std::shared_ptr<platform::HyprMXOffer>& offer) {
    auto kept = std::static_pointer_cast<platform::HyprMXDisplayRequest>(request.shared_from_this());
    onMainThread([this, kept, offer] {
        if (offer)
            logOffer(*offer);
        // Only the request still held may set the offer; a load made in between has put another
        // one in mxRequest_.
        if (kept == mxRequest_ && offer) {
            mxOffer_ = offer;
            reportReady();
        } else {
            reportFailed();
        }
    });
}

void QZAdRewardsHyprMX::requestCannotDisplay(platform::HyprMXDisplayRequest&) {
    reportFailed();
}

bool QZAdRewardsHyprMX::displayAd() {
    if (!mxRequest_ || !mxOffer_)
        return false;
    mxOffer_->setDelegate(std::static_pointer_cast<QZAdRewardsHyprMX>(shared_from_this()));
    mxRequest_->display();
    return true;
}

void QZAdRewardsHyprMX::offerCompleted(platform::HyprMXOffer& offer) {
    logOffer(offer);
    // The reward goes first, because the dismissal leads the controller to start its next
    // waterfall.
    reportReward(static_cast<int>(offer.rewardQuantity()));
    reportDismissed();
}

void QZAdRewardsHyprMX::offerCancelled(platform::HyprMXOffer& offer) {
    logOffer(offer);
    reportDismissed();
}

int QZAdRewardsHyprMX::getAmountRewarded() const {
    return mxOffer_ ? static_cast<int>(mxOffer_->rewardQuantity()) : 0;
}

void QZAdRewardsHyprMX::removeRequest() {
    if (mxRequest_) {
        if (manager_)
            manager_->removeDisplayRequest(mxRequest_);
        mxRequest_.reset();
    }
    if (mxOffer_) {
        // The network may still hold the offer; without a delegate it can no longer report to this
        // adapter.
        mxOffer_->setDelegate({});
        mxOffer_.reset();
    }
}
