/*
 * Turns the answers of Supersonic's publisher into the base provider's ready, failed, reward and
 * dismissed reports. A load either starts the network's initialisation, whose answer comes in a
 * later callback, or reuses the result kept in AdRewardsNetworkState. That shared state also
 * counts finished campaigns, and the count serves as the index of the campaign whose credits are
 * quoted for the next video.
 */
#include "store/rewards/QZAdRewardsSupersonicAds.h"

#include "store/rewards/AdRewardsNetworkState.h"
#include "store/rewards/QZAdRewardsProviderKeys.h"

// Needs the adapter to be owned by a shared_ptr already, so it cannot be used in a constructor.
std::weak_ptr<platform::SupersonicPublisherDelegate> QZAdRewardsSupersonicAds::weakSelf() {
    return std::static_pointer_cast<QZAdRewardsSupersonicAds>(shared_from_this());
}

int QZAdRewardsSupersonicAds::getIntForKey(const std::string& key, const platform::Dictionary& dict) {
    const platform::Value& value = dict.get(key);
    if (!value.isNumber() && !value.isString())
        return 0;
    return static_cast<int>(value.asInt());
}

bool QZAdRewardsSupersonicAds::loadAd() {
    const auto appKey = QZAdRewardsProviderKeys::getSupersonicAppKey();
    if (!appKey)
        return false;
    auto& state = AdRewardsNetworkState::shared();
    auto publisher = platform::SupersonicPublisher::sharedPublisher();
    if (state.supersonicCampaignsAvailable) {
        // The publisher may still point at an earlier adapter; without this its window and reward
        // callbacks would not reach the one now loading.
        publisher->setDelegate(weakSelf());
        reportReadyAfter(kReadyDelay);
        return true;
    }
    // Covers an initialisation still under way and one that ended without campaigns; neither is
    // requested a second time.
    if (state.supersonicInitRequested)
        return false;
    state.supersonicInitRequested = true;
    state.supersonicFinishedCampaigns = 0;
    publisher->initialize(*appKey, userId(), weakSelf(), std::nullopt);
    return true;
}

void QZAdRewardsSupersonicAds::supersonicInitSucceeded(const platform::Dictionary& campaignInfo) {
    const bool available = getIntForKey("firstCampaignCredits", campaignInfo) >= 1 &&
                           getIntForKey("numberAvailableCampaigns", campaignInfo) >= 1;
    AdRewardsNetworkState::shared().supersonicCampaignsAvailable = available;
    if (available)
        reportReady();
    else
        reportFailed();
}

void QZAdRewardsSupersonicAds::supersonicInitFailed(const std::string&) {
    AdRewardsNetworkState::shared().supersonicCampaignsAvailable = false;
    reportFailed();
}

void QZAdRewardsSupersonicAds::supersonicNoMoreOffers() {
    AdRewardsNetworkState::shared().supersonicCampaignsAvailable = false;
}

void QZAdRewardsSupersonicAds::supersonicWindowDidClose() {
    reportDismissed();
}

void QZAdRewardsSupersonicAds::supersonicAdFinished(const platform::Dictionary& info) {
    // Counted before the report, so an amount asked for during the report already refers to the
    // next campaign.
    ++AdRewardsNetworkState::shared().supersonicFinishedCampaigns;
    reportReward(getIntForKey("credits", info));
}

bool QZAdRewardsSupersonicAds::displayAd() {
    platform::SupersonicPublisher::sharedPublisher()->showOfferWindow(parentController());
    return true;
}

int QZAdRewardsSupersonicAds::getAmountRewarded() const {
    const auto& campaigns = platform::SupersonicPublisher::sharedPublisher()->campaigns();
    const int finished = AdRewardsNetworkState::shared().supersonicFinishedCampaigns;
    // The sign is tested before the cast, as a negative int would become a huge index. With 2
    // campaigns, counts 0 and 1 pick an entry and 2 falls back to the default.
    if (finished >= 0 && static_cast<std::size_t>(finished) < campaigns.size()) {
        const auto* campaign = campaigns[static_cast<std::size_t>(finished)].dictionary();
        const int credits = campaign ? getIntForKey("credits", *campaign) : 0;
        if (credits > 0)
            return credits;
    }
    return amountRewardedDefault();
}
