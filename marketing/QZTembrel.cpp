#include "marketing/QZTembrel.h"

#include "marketing/RiduZoviRido.h"

bool QZTembrel::statusBarZeroSizeOniOS7() {
    return false;
}

std::vector<std::string> QZTembrel::getAdRewardsProviders() {
    return RiduZoviRido::sharedRiduZoviRido()->adRewardsProvidersList().value_or(std::vector<std::string>{});
}
