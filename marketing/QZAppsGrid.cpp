/*
 * Keeps the shared grid client in the marketing state and builds the identification values for
 * server requests. Installing a null grid makes the next request for the shared one create a plain
 * QZAppsGrid.
 */
#include "marketing/QZAppsGrid.h"

#include "marketing/QZAppsGridItem.h"
#include "marketing/QZNews.h"
#include "marketing/detail/MarketingState.h"

#include "shell/QZUtils.h"

std::shared_ptr<QZAppsGrid> QZAppsGrid::sharedAppsGrid() {
    auto& grid = marketing::detail::marketingState().sharedAppsGrid;
    if (!grid)
        grid = std::make_shared<QZAppsGrid>();
    return grid;
}

void QZAppsGrid::setSharedAppsGrid(std::shared_ptr<QZAppsGrid> grid) {
    marketing::detail::marketingState().sharedAppsGrid = std::move(grid);
}

platform::Dictionary QZAppsGrid::genericProxyPingParams() {
    platform::Dictionary params;
    // An app with no scheme and no bundle identifier still sends the key, with empty text.
    params.set("appname", QZAppsGridItem::getAppURLScheme().value_or(""));
    params.set("v", QZAppsGridItem::getAppVersion());
    params.set("dm", QZNews::sharedNews()->debugMode() ? "1" : "0");
    params.set("uid", QZUtils::appUUID());
    return params;
}

void QZAppsGrid::addOptionalUrlParameter(const std::string& value, const std::string& key) {
    optionalUrlParameters_.set(key, value);
}
