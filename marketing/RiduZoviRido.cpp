#include "marketing/RiduZoviRido.h"

#include "marketing/detail/GridValues.h"
#include "marketing/detail/MarketingState.h"

#include "shell/QZHttpProxyHelper.h"

#include "platform/device/DeviceProfile.h"

std::shared_ptr<RiduZoviRido> RiduZoviRido::sharedRiduZoviRido() {
    auto& shared = marketing::detail::marketingState().sharedAppsGrid;
    if (auto grid = std::dynamic_pointer_cast<RiduZoviRido>(shared))
        return grid;
    auto grid = std::make_shared<RiduZoviRido>();
    grid->setUpForApplication();
    QZAppsGrid::setSharedAppsGrid(grid);
    return grid;
}

void RiduZoviRido::setUpForApplication() {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad || isIPad();
    setAppsGridBaseURL("http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) +
                       (tablet ? kTabletGridPath : kPhoneGridPath));
    setAppsGridRefreshInterval(kDefaultRefreshInterval);
    setPushTokenRefreshInterval(kDefaultPushTokenRefreshInterval);
}

bool RiduZoviRido::shouldCheckForRewardsOnServer() {
    return marketing::detail::gridBoolean(gridDocument(), "checkReward", true);
}

std::optional<std::vector<std::string>> RiduZoviRido::shareVideoPriorityList() {
    return marketing::detail::gridStrings(gridDocument(), "iosVideoShare");
}
