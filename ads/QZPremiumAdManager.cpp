#include "ads/QZPremiumAdManager.h"

#include "ads/AdsGlobals.h"

std::shared_ptr<QZPremiumAdManager> QZPremiumAdManager::sharedManager() {
    auto& shared = AdsGlobals::shared().premiumAdManager;
    if (!shared)
        shared = std::make_shared<QZPremiumAdManager>();
    return shared;
}

bool QZPremiumAdManager::displayRichMediaAdForPosition(const std::string& position,
                                                       const std::shared_ptr<platform::Object>& rootController) {
    (void)position;
    (void)rootController;
    ++displayRequestCount_;
    return false;
}
