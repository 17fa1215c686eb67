#pragma once

// AppsGridOffers: the application's installed-apps object, with the pending two-for-one install
// offers: the user was promised a reward pack (reward id) for installing another of the maker's
// apps; the offer completes once that app can be opened, and the character status credits the
// pack. Kept in the same file as the installed apps. Main thread only.

#include "marketing/grid/QZAppsGridInstalls.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppsGridOffers : public QZAppsGridInstalls {
public:
    // The shared installs object; a new AppsGridOffers is installed first when none exists.
    // Nothing when another kind of installs object was installed.
    static std::shared_ptr<AppsGridOffers> sharedOffers();

    std::string className() const override { return "AppsGridOffers"; }

    // Logs "InAppPurchase2for1Started" {"appId", "rewardId", "price" (a number)}, keeps the offer
    // (replacing an earlier one for the app) and saves.
    void addPendingOffer(const std::string& rewardId, const std::string& appId, float price);
    // For a pending offer: logs "InAppPurchase2for1Completed", records ads removed by
    // "2for1-<app id>", drops the offer and saves. Nothing for an app without an offer.
    void removePendingOfferForApp(const std::string& appId);
    // The pending offers whose app is installed now (app id -> reward id); nothing when none is.
    std::optional<std::map<std::string, std::string>> getCompletedOffers() const;
    // The product offers no grid apps in its shop: always nothing.
    std::optional<std::vector<std::shared_ptr<QZAppsGridItem>>>
    getOffersForPrice(float price, const std::vector<std::shared_ptr<QZAppsGridItem>>& apps) const;
    bool hasPendingOffers() const { return !pendingRewards_.empty(); }
};
