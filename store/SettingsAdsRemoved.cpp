/*
 * Gates one analytics event on two states: the settings record must hold the upgrade, and the
 * grid's flag must still be off.
 */
#include "store/Settings.h"

#include "store/StoreGlobals.h"
#include "store/StoreHost.h"

#include "marketing/AnalyticsVocabulary.h"
#include "marketing/QZAnalitics.h"
#include "marketing/QZAppsGrid.h"

void Settings::logAdsRemovedWith(const std::string& method) {
    const auto& host = StoreGlobals::shared().host;
    const auto settings = host ? host->settings() : nullptr;
    if (!settings || !settings->isUpgradePacketActive(UpgradePacket::getUpgradeIdentifier()))
        return;
    auto grid = QZAppsGrid::sharedAppsGrid();
    if (grid->inAppPurchaseUpgrade())
        return;
    // Set before the event is sent, so a later call ends at the check above.
    grid->setInAppPurchaseUpgrade(true);
    QZAnalitics::event(analytics_event::kAdsRemoved, {{"method", method}});
}
