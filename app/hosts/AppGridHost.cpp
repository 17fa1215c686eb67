/*
 * Carries the grid's results into the rest of the app. Pack JSON is parsed by the store's classes
 * and returned to the grid, while loaded values and load outcomes change the character status.
 * That status is looked up again on each call, so one that is absent turns the step into nothing.
 * The initial-reward flag links the success and failure paths: whichever sets it first stops the
 * other from giving the reinstall pack.
 */
#include "app/hosts/AppGridHost.h"

#include "character/TuftinCharacterStatus.h"
#include "marketing/grid/QZAppsGrid.h"
#include "scene/toys/QZToysLog.h"
#include "sharing/gallery/MediaList.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/PurchaseWithOffers.h"
#include "store/Settings.h"

namespace app {

namespace {

// Null both without a delegate and when the delegate has no status, so callers test one pointer
// for both cases.
std::shared_ptr<CharacterStatus> characterStatus() {
    auto delegate = VessioAppDelegate::getDelegate();
    return delegate ? delegate->characterStatus() : nullptr;
}

} // namespace

bool AppGridHost::didUserReceivedGoodsViaAdOffer() {
    return PurchaseWithOffers::didUserReceivedGoodsViaAdOffer();
}

void AppGridHost::addToysUsageParams(QZAppsGrid& grid) {
    QZToysLog::addToysUsageParams(grid);
}

std::optional<GridHost::Packs> AppGridHost::packsFromJSONArray(const platform::Value& json) {
    return PurchasePack::getPacksFromJSONArray(json);
}

std::optional<std::vector<std::string>>
AppGridHost::packsPrioritiesFromJSONArray(const platform::Value& json) {
    return PurchasePack::getPacksPrioritiesFromJSONArray(json);
}

void AppGridHost::updateMediaList(const std::optional<platform::Value>& videoLists) {
    MediaList::sharedMediaList()->updateListWithJson(videoLists);
}

void AppGridHost::gridDidLoadFreshValues(const std::optional<std::vector<std::string>>& wheelNormalOrder,
                                         const std::optional<std::vector<std::string>>& wheelPushOrder,
                                         const std::optional<std::string>& toiletPaperUrl) {
    // The cast gives null for a missing status and for one of another type; either way the values
    // are dropped.
    auto status = std::dynamic_pointer_cast<TuftinCharacterStatus>(characterStatus());
    if (!status)
        return;
    // Both orders and the URL are set before the save is requested and the status is told of the
    // update, so those two steps follow the new values.
    status->updateWheelWithNormalOrder(wheelNormalOrder, wheelPushOrder);
    status->setToiletPaperUrl(toiletPaperUrl);
    status->saveNewStatusWithDelay();
    status->didLoadGridUpdateFromServer();
}

void AppGridHost::gridLoadDidSucceed(bool firstLoad, bool firstInstall) {
    // Runs ahead of the first-load test, so later refreshes update the packs too.
    if (auto packs = PurchasePacks::sharedPacks())
        packs->updatePurchasePacksFromGrid();
    if (!firstLoad)
        return;
    if (auto status = characterStatus()) {
        // A first install is rewarded whatever the flag says; otherwise the flag must be unset.
        // With firstInstall false and the flag already set, nothing is awarded, yet the save and
        // the reward check still run.
        if (firstInstall)
            status->awardFirstInstallPack();
        else if (!status->didGiveInitialReward())
            status->awardReinstallPack();
        status->setDidGiveInitialReward(true);
        status->saveNewStatusNow();
        status->checkForPendingRewardsToShowInTopViewController();
    }
}

void AppGridHost::gridLoadDidFail(bool firstLoad) {
    auto status = characterStatus();
    if (!firstLoad || !status || status->didGiveInitialReward())
        return;
    // The product's reinstall pack is empty; the flag is set here without a save.
    status->awardReinstallPack();
    status->setDidGiveInitialReward(true);
    status->checkForPendingRewardsToShowInTopViewController();
}

void AppGridHost::logAdsRemovedWith(const std::string& method) {
    Settings::logAdsRemovedWith(method);
}

void AppGridHost::newsletterSubscriptionConfirmed() {
    auto app = VessioAppDelegate::getDelegate();
    if (auto status = std::dynamic_pointer_cast<TuftinCharacterStatus>(app ? app->characterStatus() : nullptr)) {
        status->giveNewsletterSubscriptionPack();
        status->checkForPendingRewardsToShowInTopViewController();
    }
}

} // namespace app
