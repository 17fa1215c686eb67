#include "marketing/RiduZoviRido.h"

#include "marketing/detail/GridValues.h"
#include "marketing/detail/MarketingState.h"

std::shared_ptr<RiduZoviRido> RiduZoviRido::sharedRiduZoviRido() {
    auto& shared = marketing::detail::marketingState().sharedAppsGrid;
    if (auto grid = std::dynamic_pointer_cast<RiduZoviRido>(shared))
        return grid;
    auto grid = std::make_shared<RiduZoviRido>();
    QZAppsGrid::setSharedAppsGrid(grid);
    return grid;
}

bool RiduZoviRido::shouldCheckForRewardsOnServer() {
    return marketing::detail::gridBoolean(gridDocument(), "checkReward", true);
}

std::optional<std::vector<std::string>> RiduZoviRido::shareVideoPriorityList() {
    return marketing::detail::gridStrings(gridDocument(), "iosVideoShare");
}
