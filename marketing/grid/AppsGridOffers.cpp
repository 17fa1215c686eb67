/*
 * Tracks rewards promised for installing another app, at most one per app id, in the inherited map
 * pendingRewards_. An offer enters through addPendingOffer, shows up in getCompletedOffers once
 * its app is installed, and stays there until removePendingOfferForApp drops it. Both changes to
 * the map are followed by saveInstalledApps, so the stored copy keeps up with memory.
 */
#include "marketing/grid/AppsGridOffers.h"

#include "marketing/analytics/AnalyticsVocabulary.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/RiduZoviRido.h"

std::shared_ptr<AppsGridOffers> AppsGridOffers::sharedOffers() {
    if (!hasSharedInstalls())
        setSharedInstalls(create<AppsGridOffers>());
    return std::dynamic_pointer_cast<AppsGridOffers>(sharedInstalls());
}

void AppsGridOffers::addPendingOffer(const std::string& rewardId, const std::string& appId, float price) {
    QZAnalitics::event(analytics_event::kInAppPurchase2for1Started,
                       {{"appId", appId}, {"rewardId", rewardId}, {"price", static_cast<double>(price)}});
    pendingRewards_[appId] = rewardId;
    saveInstalledApps();
}

void AppsGridOffers::removePendingOfferForApp(const std::string& appId) {
    const auto found = pendingRewards_.find(appId);
    if (found == pendingRewards_.end())
        return;
    // The event needs the reward id held by the entry, so it is logged before the erase, which
    // makes the iterator invalid.
    QZAnalitics::event(analytics_event::kInAppPurchase2for1Completed, {{"appId", appId}, {"rewardId", found->second}});
    RiduZoviRido::host().logAdsRemovedWith("2for1-" + appId);
    pendingRewards_.erase(found);
    saveInstalledApps();
}

// Asks for the installed state anew on each call and removes nothing, so a caller that has
// credited a reward must call removePendingOfferForApp or it will be given the same offer again.
std::optional<std::map<std::string, std::string>> AppsGridOffers::getCompletedOffers() const {
    std::map<std::string, std::string> completed;
    for (const auto& [appId, rewardId] : pendingRewards_)
        if (QZAppsGridItem::initWithAppId(appId)->isAppInstalled())
            completed[appId] = rewardId;
    if (completed.empty())
        return std::nullopt;
    return completed;
}

std::optional<std::vector<std::shared_ptr<QZAppsGridItem>>>
AppsGridOffers::getOffersForPrice(float, const std::vector<std::shared_ptr<QZAppsGridItem>>&) const {
    return std::nullopt;
}
