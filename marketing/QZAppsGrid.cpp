#include "marketing/QZAppsGrid.h"

#include "marketing/QZAppsGridItem.h"
#include "marketing/QZNews.h"
#include "marketing/detail/MarketingState.h"

namespace {

// FIXME: the installation id of the shell's identity utilities (QZUtils::appUUID) once they are in.
std::string installationId() {
    return {};
}

} // namespace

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
    params.set("appname", QZAppsGridItem::getAppURLScheme().value_or(""));
    params.set("v", QZAppsGridItem::getAppVersion());
    params.set("dm", QZNews::sharedNews()->debugMode() ? "1" : "0");
    params.set("uid", installationId());
    return params;
}
