/*
 * Keeps the installed app ids and the pending offers in memory and moves them to and from one
 * property list. The shared object reads the file once, when it is first asked for; saving writes
 * the same three keys that loading reads. Loading leaves the change mark alone, and saving lowers
 * it only after the write has succeeded.
 */
#include "marketing/AppsGridOffers.h"

#include "marketing/QZAppsGridItem.h"
#include "marketing/detail/MarketingState.h"

#include "platform/core/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>

std::shared_ptr<AppsGridOffers> AppsGridOffers::sharedOffers() {
    auto& shared = marketing::detail::marketingState().sharedOffers;
    if (!shared) {
        shared = std::make_shared<AppsGridOffers>();
        shared->loadInstalledApps();
    }
    return shared;
}

std::string AppsGridOffers::dataFilePath() {
    return platform::Sandbox::documentsPath() + "/GridApps.json";
}

AppsGridOffers::AppsGridOffers() {
    if (auto self = QZAppsGridItem::getAppURLScheme())
        installedApps_.push_back(*self);
}

// Appends only unknown ids, so the order of arrival stays and loading the file again adds no
// duplicates.
void AppsGridOffers::addInstalledApp(const std::string& appId) {
    if (std::find(installedApps_.begin(), installedApps_.end(), appId) == installedApps_.end())
        installedApps_.push_back(appId);
}

void AppsGridOffers::loadInstalledApps() {
    const auto file = platform::PropertyList::readFile(dataFilePath());
    const auto* fields = file ? file->dictionary() : nullptr;
    if (!fields)
        return;
    if (const auto* apps = fields->get("ias").array())
        for (const auto& app : *apps)
            if (app.isString())
                addInstalledApp(*app.string());
    if (const auto* offers = fields->get("iap").dictionary()) {
        // Offers are replaced as a whole, while the app ids above are merged into the list.
        // Without a dictionary under "iap" the offers in memory stay as they are.
        pendingRewards_.clear();
        for (const auto& [appId, rewardId] : *offers)
            if (rewardId.isString())
                pendingRewards_[appId] = *rewardId.string();
    }
    // Copied without checking the type of each entry, unlike the two collections above.
    if (const auto* shown = fields->get("loai").dictionary())
        lastShownOfferAppIdForPrice_ = *shown;
}

void AppsGridOffers::saveInstalledApps() {
    platform::Array apps(installedApps_.begin(), installedApps_.end());
    platform::Dictionary offers;
    for (const auto& [appId, rewardId] : pendingRewards_)
        offers.set(appId, rewardId);
    platform::Dictionary file;
    file.set("ias", std::move(apps));
    file.set("iap", std::move(offers));
    file.set("loai", lastShownOfferAppIdForPrice_);
    // A failed write keeps the change mark, so the next settings save tries again.
    if (!platform::PropertyList::writeFile(dataFilePath(), platform::Value(std::move(file)),
                                           platform::PropertyList::Format::Xml)) {
        platform::Log::warning("installed apps not saved to " + dataFilePath());
        return;
    }
    didChange_ = false;
}
