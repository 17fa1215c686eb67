#include "store/QZAdRewardsController.h"

#include "store/StoreGlobals.h"

std::shared_ptr<QZAdRewardsController> QZAdRewardsController::sharedController() {
    auto& shared = StoreGlobals::shared().adRewardsController;
    if (!shared)
        shared = std::make_shared<QZAdRewardsController>();
    return shared;
}

bool QZAdRewardsController::displayLoadedAd(const std::shared_ptr<platform::Object>& parent) {
    (void)parent;
    ++displayRequestCount_;
    return false;
}
