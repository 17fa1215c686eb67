#include "marketing/QZTembrel.h"

#include "marketing/RiduZoviRido.h"
#include "shell/QZUtils.h"

bool QZTembrel::statusBarZeroSizeOniOS7() {
    return false;
}

std::vector<std::string> QZTembrel::getAdRewardsProviders() {
    return RiduZoviRido::sharedRiduZoviRido()->adRewardsProvidersList().value_or(std::vector<std::string>{});
}

std::string QZTembrel::getAppUUIDShort() {
    return QZUtils::appUUIDShort();
}
